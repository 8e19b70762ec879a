// The UI-thread timer on Windows: a message-only window of ours on the
// calling thread, whose WM_TIMER the host's message loop dispatches (and so
// does any modal loop running on that thread).
#include "platform/ui_thread_timer.hpp"

#include <windows.h>

#include <condition_variable>
#include <mutex>

#include "platform/module_residence.hpp"
#include "platform/window_class_win32.hpp"

namespace morvane::platform {
namespace {

constexpr UINT_PTR kTimerId = 1;

// What the timer and its window share. The window keeps it as long as it
// lives, and a tick for as long as it runs, so neither depends on the timer
// object, which another thread may be destroying meanwhile.
struct TimerState {
  std::mutex mutex;
  std::condition_variable tick_ended;
  std::function<void()> tick;
  bool closed = false;  // the timer's destructor has begun: no tick starts
  DWORD ticking_thread = 0;  // the thread inside a tick, 0 when none
  HWND hwnd = nullptr;  // null once the window is destroyed
};

class Win32UiThreadTimer final : public UiThreadTimer {
 public:
  explicit Win32UiThreadTimer(std::function<void()> tick) : state_(std::make_shared<TimerState>()) {
    state_->tick = std::move(tick);
  }

  bool start(std::uint32_t period_ms) {
    const Win32WindowClass window_class = timer_window_class(&Win32UiThreadTimer::procedure);
    if (!window_class.name) return false;
    thread_ = GetCurrentThreadId();
    const HWND hwnd = CreateWindowExW(0, window_class.name, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      window_class.instance, &state_);
    if (!hwnd) return false;
    {
      const std::lock_guard lock(state_->mutex);
      state_->hwnd = hwnd;
    }
    return SetTimer(hwnd, kTimerId, period_ms, nullptr) != 0;
  }

  ~Win32UiThreadTimer() override {
    // Declared first, so what the tick holds goes after the lock is released.
    std::function<void()> tick;
    HWND own_window = nullptr;
    {
      std::unique_lock lock(state_->mutex);
      state_->closed = true;
      // A tick under way on the window's thread ends before anything it uses
      // goes. One under way on this thread called us (directly or from a
      // modal loop inside it): waiting for it would never end, and it
      // touches nothing of this object once we return.
      const DWORD self = GetCurrentThreadId();
      state_->tick_ended.wait(lock, [&] { return state_->ticking_thread == 0 || state_->ticking_thread == self; });
      if (state_->ticking_thread == 0) tick = std::move(state_->tick);
      if (!state_->hwnd) return;  // destroyed by someone else
      if (thread_ == self) {
        own_window = state_->hwnd;
      } else {
        // Only its own thread can destroy the window: it does at its next
        // message (DefWindowProc's WM_CLOSE), its timer ticking into nothing
        // until then. Its procedure is ours: the module stays for it. Posted
        // under the lock, so the handle is still the window's.
        keep_module_resident();
        PostMessageW(state_->hwnd, WM_CLOSE, 0, 0);
      }
    }
    // Outside the lock: WM_NCDESTROY takes it.
    if (own_window) {
      KillTimer(own_window, kTimerId);
      DestroyWindow(own_window);
    }
  }

  Win32UiThreadTimer(const Win32UiThreadTimer&) = delete;
  Win32UiThreadTimer& operator=(const Win32UiThreadTimer&) = delete;

 private:
  // The window's own reference to the state, from WM_NCCREATE to
  // WM_NCDESTROY (null outside them).
  static std::shared_ptr<TimerState>* window_state(HWND hwnd) {
    return reinterpret_cast<std::shared_ptr<TimerState>*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }

  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    try {
      if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        const auto* timer_state = static_cast<const std::shared_ptr<TimerState>*>(create->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(new std::shared_ptr<TimerState>(*timer_state)));
      }
      if (message == WM_TIMER && wparam == kTimerId) {
        if (const auto* timer_state = window_state(hwnd)) run_tick(*timer_state);
        return 0;
      }
      if (message == WM_NCDESTROY) {
        if (auto* timer_state = window_state(hwnd)) {
          SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
          {
            const std::lock_guard lock((*timer_state)->mutex);
            (*timer_state)->hwnd = nullptr;
          }
          delete timer_state;
        }
      }
    } catch (...) {
      // Nothing may unwind into the host's message loop; a window whose
      // state could not be made is not made.
      if (message == WM_NCCREATE) return FALSE;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }

  // A modal loop inside a tick (a host's dialog in a call we make) dispatches
  // the timer again: those ticks are skipped. The tick may destroy this
  // timer, and so its window (a host ending the instance from a call of
  // ours): it runs on its own reference to the state.
  static void run_tick(std::shared_ptr<TimerState> state) {
    {
      const std::lock_guard lock(state->mutex);
      if (state->closed || state->ticking_thread != 0) return;
      state->ticking_thread = GetCurrentThreadId();
    }
    try {
      state->tick();
    } catch (...) {
    }
    {
      const std::lock_guard lock(state->mutex);
      state->ticking_thread = 0;
    }
    state->tick_ended.notify_all();
  }

  std::shared_ptr<TimerState> state_;
  DWORD thread_ = 0;  // the window's
};

}  // namespace

std::unique_ptr<UiThreadTimer> start_ui_thread_timer(std::uint32_t period_ms, std::function<void()> tick) {
  if (!tick) return nullptr;
  try {
    auto timer = std::make_unique<Win32UiThreadTimer>(std::move(tick));
    if (!timer->start(period_ms)) return nullptr;
    return timer;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace morvane::platform
