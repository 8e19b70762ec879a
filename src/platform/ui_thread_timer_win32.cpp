// The UI-thread timer on Windows: a message-only window of ours on the
// calling thread, whose WM_TIMER the host's message loop dispatches (and so
// does any modal loop running on that thread).
#include "platform/ui_thread_timer.hpp"

#include <windows.h>

#include "platform/module_residence.hpp"
#include "platform/window_class_win32.hpp"

namespace morvane::platform {
namespace {

constexpr UINT_PTR kTimerId = 1;

class Win32UiThreadTimer final : public UiThreadTimer {
 public:
  explicit Win32UiThreadTimer(std::function<void()> tick) : tick_(std::move(tick)) {}

  bool start(std::uint32_t period_ms) {
    const Win32WindowClass window_class = timer_window_class(&Win32UiThreadTimer::procedure);
    if (!window_class.name) return false;
    hwnd_ = CreateWindowExW(0, window_class.name, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, window_class.instance,
                            this);
    return hwnd_ && SetTimer(hwnd_, kTimerId, period_ms, nullptr) != 0;
  }

  ~Win32UiThreadTimer() override {
    if (gone_) *gone_ = true;
    if (!hwnd_) return;
    // From here on no message reaches this object, whichever thread we are on.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    if (GetWindowThreadProcessId(hwnd_, nullptr) == GetCurrentThreadId()) {
      KillTimer(hwnd_, kTimerId);
      DestroyWindow(hwnd_);
    } else {
      // Only its own thread can destroy the window: it does at its next
      // message (DefWindowProc's WM_CLOSE), its timer ticking into nothing
      // until then. Its procedure is ours: the module stays for it.
      keep_module_resident();
      PostMessageW(hwnd_, WM_CLOSE, 0, 0);
    }
  }

  Win32UiThreadTimer(const Win32UiThreadTimer&) = delete;
  Win32UiThreadTimer& operator=(const Win32UiThreadTimer&) = delete;

 private:
  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    try {
      auto* self = window_owner<Win32UiThreadTimer>(hwnd, message, lparam);
      if (message == WM_TIMER && wparam == kTimerId) {
        if (self) self->run_tick();
        return 0;
      }
      if (message == WM_NCDESTROY && self) {
        // Destroyed by someone else: the destructor finds no window to end.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
      }
    } catch (...) {
      // Nothing may unwind into the host's message loop.
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }

  // A modal loop inside a tick (a host's dialog in a call we make) dispatches
  // the timer again: those ticks are skipped. The tick may destroy this
  // timer (a host ending the instance from a call of ours): it runs from a
  // copy, and nothing of the object is touched after it then.
  void run_tick() {
    if (ticking_) return;
    ticking_ = true;
    bool gone = false;
    gone_ = &gone;
    try {
      const std::function<void()> tick = tick_;
      tick();
    } catch (...) {
    }
    if (gone) return;
    gone_ = nullptr;
    ticking_ = false;
  }

  std::function<void()> tick_;
  HWND hwnd_ = nullptr;
  bool ticking_ = false;
  bool* gone_ = nullptr;  // set while a tick runs: the destructor marks it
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
