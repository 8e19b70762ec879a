#pragma once
// The wrapper around every thread we start and every entry point a host
// calls: an exception that would escape is reported as a panic on the
// failing thread (so the crash log records it) and never crosses into the
// host.
#include <functional>
#include <source_location>

namespace morvane::crash_log {

// Call inside a catch block: reports the exception being handled.
void report_escaped_exception(std::source_location caught_at);

// Runs `work`; false when it failed (the failure has been reported).
bool run_guarded(const std::function<void()>& work,
                 std::source_location where = std::source_location::current());

// Runs `work` and gives its result, or `fallback` when it failed.
template <class R, class F>
R guarded(R fallback, F&& work, std::source_location where = std::source_location::current()) {
  try {
    return work();
  } catch (...) {
    report_escaped_exception(where);
    return fallback;
  }
}

}  // namespace morvane::crash_log
