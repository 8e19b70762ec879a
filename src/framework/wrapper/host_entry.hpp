#pragma once
// The one way a host enters the plug-in: every C entry point of CLAP and
// every method of our VST3 objects runs its body through host_entry.
//
//   return host_entry("clap_plugin.activate", EntryThread::Main, false, [&] { ... });
//
// It checks that the host called on the thread its format allows (in the
// tests' build), makes an audio entry an audio block for the thread checks
// of everything it calls, and never lets an exception reach the host: the
// exception is reported as a panic (crash log) and the host gets
// `on_failure`, the answer its format takes for failure.
#include <cstdint>
#include <optional>
#include <source_location>
#include <utility>

#include "platform/thread_checks.hpp"
#include "base/crash_guard.hpp"

namespace morvane::wrapper {

// The thread a format allows for an entry point, as its ABI tags it.
enum class EntryThread : std::uint8_t {
  Main,   // [main-thread]; VST3: the UI thread
  Audio,  // [audio-thread]; VST3: the processing thread
  Any,    // [thread-safe]
};

#if MORVANE_THREAD_CHECKS
namespace detail {
// The entry's thread check, and the audio role for an audio entry's scope.
class EntryThreadScope {
 public:
  EntryThreadScope(const char* name, EntryThread thread) {
    if (thread == EntryThread::Main) platform::expect_thread(platform::ThreadRule::MainThread, name);
    if (thread != EntryThread::Audio) return;
    platform::expect_thread(platform::ThreadRule::HostThread, name);
    audio_.emplace(platform::ThreadRole::Audio);
  }

 private:
  std::optional<platform::ThreadRoleScope> audio_;
};
}  // namespace detail
#define MV_ENTRY_THREAD_SCOPE(name, thread) const detail::EntryThreadScope mv_entry_scope_(name, thread)
#else
#define MV_ENTRY_THREAD_SCOPE(name, thread) static_cast<void>(0)
#endif

template <class R, class F>
R host_entry(const char* name, EntryThread thread, R on_failure, F&& work,
             std::source_location where = std::source_location::current()) noexcept {
  static_cast<void>(name);
  static_cast<void>(thread);
  MV_ENTRY_THREAD_SCOPE(name, thread);
  try {
    return std::forward<F>(work)();
  } catch (...) {
    crash_log::report_escaped_exception(where);
    return on_failure;
  }
}

// Entry points that answer nothing.
template <class F>
void host_entry(const char* name, EntryThread thread, F&& work,
                std::source_location where = std::source_location::current()) noexcept {
  static_cast<void>(name);
  static_cast<void>(thread);
  MV_ENTRY_THREAD_SCOPE(name, thread);
  try {
    std::forward<F>(work)();
  } catch (...) {
    crash_log::report_escaped_exception(where);
  }
}

}  // namespace morvane::wrapper
