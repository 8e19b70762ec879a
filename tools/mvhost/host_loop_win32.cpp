#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "mvhost/host_loop.hpp"

namespace mvhost {
namespace {

std::uint64_t timer_messages = 0;
TickTimes tick_times;

// The messages of this thread, as a Windows host's loop dispatches them:
// keys translated first, so WM_CHAR follows its key. Returns after each of
// the plug-in's timer messages: when one takes longer than its timer's
// period (a loaded machine, software OpenGL), the timer is due again at
// once and the queue never empties, and the commands would wait for ever.
// Those of a child window (the editor) are its frames; its message-only
// windows' (a timer of its own) are not.
void dispatch_messages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    const bool plugin_timer = msg.message == WM_TIMER && msg.hwnd;
    const bool frame = plugin_timer && (GetWindowLongPtrW(msg.hwnd, GWL_STYLE) & WS_CHILD) &&
                       GetAncestor(msg.hwnd, GA_ROOT) != msg.hwnd;
    const auto start = std::chrono::steady_clock::now();
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    if (frame) {
      ++timer_messages;
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      ++tick_times.count;
      tick_times.total_ms += ms;
      tick_times.max_ms = std::max(tick_times.max_ms, ms);
    }
    if (plugin_timer) return;
  }
}

}  // namespace

std::vector<bool> wait_readable(const std::vector<int>& fds, int wait_ms) {
  std::fflush(stdout);  // what this pass printed, whole lines at once
  MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(wait_ms < 0 ? 0 : wait_ms), QS_ALLINPUT);
  dispatch_messages();
  return std::vector<bool>(fds.size(), false);
}

std::uint64_t plugin_window_ticks() { return timer_messages; }
TickTimes plugin_window_tick_times() { return tick_times; }

}  // namespace mvhost
