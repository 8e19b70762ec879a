#pragma once
// Windows tests: this thread's messages dispatched as a host's loop does.
#include <windows.h>

#include <chrono>
#include <functional>

namespace morvane::testing {

// Until `done` holds or `ms` have passed. Whether `done` held. With `only`,
// that message alone is dispatched (as a modal loop that filters), the rest
// waits in the queue; messages sent from other threads are always handled.
inline bool pump_messages_until(const std::function<bool()>& done, int ms, UINT only = 0) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, only, only, PM_REMOVE)) DispatchMessageW(&msg);
  }
  return true;
}

}  // namespace morvane::testing
