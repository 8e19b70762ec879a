#include "base/crash_guard.hpp"

#include "base/panic.hpp"

#include <exception>

namespace morvane::crash_log {

void report_escaped_exception(std::source_location caught_at) {
  // Reporting must not throw out of the handler either.
  try {
    report_panic(panic_info(std::current_exception(), caught_at));
  } catch (...) {
  }
}

bool run_guarded(const std::function<void()>& work, std::source_location where) {
  try {
    work();
    return true;
  } catch (...) {
    report_escaped_exception(where);
    return false;
  }
}

}  // namespace morvane::crash_log
