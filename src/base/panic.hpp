#pragma once
// Our equivalent of a process-wide panic hook. A "panic" is an exception that
// escapes a thread we started, an entry point a host calls, or reaches
// std::terminate. Whoever catches it builds a PanicInfo on the failing thread
// and hands it to the installed hook; the crash log puts its own hook in
// front of the earlier one (see crash_log.hpp).
#include <exception>
#include <functional>
#include <source_location>
#include <stdexcept>
#include <optional>
#include <string>
#include <vector>

namespace morvane::crash_log {

struct PanicInfo {
  std::string message;    // the payload's text
  std::string location;   // "file:line:column"
  std::string backtrace;  // the failing thread's call stack, one line per frame
};

using PanicHook = std::function<void(const PanicInfo&)>;

// What the system tells about the calling thread: the name we gave it and
// its call stack. The platform layer above hands these in as it starts
// (platform/threads.cpp); before that a panic names no thread and carries no
// stack.
struct ThreadFacts {
  std::optional<std::string> (*name)() = nullptr;
  std::vector<std::string> (*stack)() = nullptr;
};
void set_thread_facts(ThreadFacts facts);

// Takes the installed hook out, leaving the default one in its place.
PanicHook take_panic_hook();
void set_panic_hook(PanicHook hook);
// Runs the installed hook on the calling thread.
void report_panic(const PanicInfo& info);
// What runs when nobody installed a hook: a short report on stderr.
void default_panic_hook(const PanicInfo& info);

// An internal failure that cannot be handled: remembers where it was raised
// and the call stack at that point.
class PanicError : public std::logic_error {
 public:
  PanicError(const std::string& message, std::source_location where);
  const std::string& location() const { return location_; }
  const std::string& backtrace() const { return backtrace_; }

 private:
  std::string location_;
  std::string backtrace_;
};

[[noreturn]] void panic(const std::string& message,
                        std::source_location where = std::source_location::current());

// A text payload (a text or a standard exception's message) gives its text;
// anything else gives "non-string panic payload".
std::string panic_payload_text(const std::exception_ptr& payload);

// The record of a caught failure: a PanicError brings its own place and
// stack; any other exception is placed at `caught_at` with the stack there.
PanicInfo panic_info(const std::exception_ptr& payload, std::source_location caught_at);

std::string format_location(const std::source_location& where);
std::string capture_backtrace();

}  // namespace morvane::crash_log
