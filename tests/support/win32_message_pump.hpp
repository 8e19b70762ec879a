#pragma once
// Windows tests: this thread's messages dispatched as a host's loop does.
#include <windows.h>

#include <chrono>
#include <functional>

namespace morvane::testing {

// Until `done` holds or `ms` have passed. Whether `done` held.
inline bool pump_messages_until(const std::function<bool()>& done, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  return true;
}

}  // namespace morvane::testing
