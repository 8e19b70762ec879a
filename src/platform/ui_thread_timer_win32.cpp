// The UI-thread timer on Windows: a message-only window of ours on the
// calling thread, whose WM_TIMER the host's message loop dispatches (and so
// does any modal loop running on that thread).
#include "platform/ui_thread_timer.hpp"

#include <windows.h>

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
  std::function<void()> tick;  // empty once the timer is gone and no tick runs
  bool closed = false;  // the timer's destructor has begun: no tick starts
  bool ticking = false;  // a tick is under way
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
      const std::lock_guard lock(state_->mutex);
      state_->closed = true;
      // A tick under way is never waited for: on the window's thread it may
      // be inside a host call that waits for this very thread (a host ending
      // the instance on a worker while holding a lock its handlers take); on
      // this thread it called us. It runs on its own reference to the state,
      // which drops what it captured once it ends; with none under way, that
      // goes now.
      if (!state_->ticking) tick = std::move(state_->tick);
      const bool elsewhere = thread_ != GetCurrentThreadId();
      // Code of ours runs on the window's thread after we return (the rest
      // of a tick under way, the window's procedure): the module stays for it.
      if (elsewhere && (state_->ticking || state_->hwnd)) keep_module_resident();
      if (!state_->hwnd) return;  // destroyed by someone else
      if (!elsewhere) {
        own_window = state_->hwnd;
      } else {
        // Only its own thread can destroy the window: it does at its next
        // message (DefWindowProc's WM_CLOSE), its timer ticking into nothing
        // until then. Posted under the lock, so the handle is still the
        // window's.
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
  // the timer again: those ticks are skipped. The timer may be destroyed
  // during the tick, here (a host ending the instance from a call of ours)
  // or on another thread: the tick runs on its own reference to the state.
  static void run_tick(std::shared_ptr<TimerState> state) {
    {
      const std::lock_guard lock(state->mutex);
      if (state->closed || state->ticking) return;
      state->ticking = true;
    }
    try {
      state->tick();
    } catch (...) {
    }
    // Declared before the lock: what a destroyed timer's tick captured goes
    // once the lock is released.
    std::function<void()> ended;
    const std::lock_guard lock(state->mutex);
    state->ticking = false;
    if (state->closed) ended = std::move(state->tick);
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
