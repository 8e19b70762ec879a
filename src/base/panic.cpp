/*
 * Holds the process-wide panic state: the installed hook behind a mutex, and two atomic function
 * pointers for the thread name and the call stack, set by set_thread_facts. `panic` throws a
 * PanicError that records its location and backtrace where it is raised. `panic_info` turns any
 * caught exception_ptr into a PanicInfo, taking the place and stack from a PanicError or else from
 * the catch site. `report_panic` copies the hook under the lock and runs it after the lock is
 * released, so a hook may itself set or take hooks without deadlocking.
 */
#include "base/panic.hpp"

#include <cxxabi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace morvane::crash_log {

namespace {

std::mutex& hook_mutex() {
  static std::mutex mutex;
  return mutex;
}

// Stored atomically so set_thread_facts can run while other threads panic; until it is called they
// stay null, the default hook prints "<unnamed>" and backtraces are empty.
std::atomic<std::optional<std::string> (*)()> thread_name_source{nullptr};
std::atomic<std::vector<std::string> (*)()> stack_source{nullptr};

// A function-local static, so the hook starts as the default on first use regardless of static
// initialisation order.
PanicHook& installed_hook() {
  static PanicHook hook = default_panic_hook;
  return hook;
}

// "module(mangled+0x1f) [0x...]" with the mangled name made readable.
std::string readable_frame(const char* symbol) {
  // Treats the text between '(' and the first '+' after it as the mangled name:
  // "lib.so(_Z3foov+0x1f) [0x...]" becomes "lib.so(foo()+0x1f) [0x...]".
  std::string line(symbol);
  auto open = line.find('(');
  auto plus = line.find('+', open == std::string::npos ? 0 : open);
  // A missing '(' or '+', or an empty name between them, leaves the frame text unchanged, as does
  // a failed demangle below.
  if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return line;
  std::string mangled = line.substr(open + 1, plus - open - 1);
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
  if (status != 0 || !name) return line;
  return line.substr(0, open + 1) + name.get() + line.substr(plus);
}

}  // namespace

void set_thread_facts(ThreadFacts facts) {
  thread_name_source.store(facts.name);
  stack_source.store(facts.stack);
}

PanicHook take_panic_hook() {
  std::lock_guard lock(hook_mutex());
  PanicHook taken = std::move(installed_hook());
  installed_hook() = default_panic_hook;
  // An empty hook taken out is replaced with the default, so the caller always receives something
  // callable.
  return taken ? taken : PanicHook(default_panic_hook);
}

void set_panic_hook(PanicHook hook) {
  std::lock_guard lock(hook_mutex());
  // An empty hook is replaced with the default, so `report_panic` never calls an empty
  // std::function.
  installed_hook() = hook ? std::move(hook) : PanicHook(default_panic_hook);
}

void report_panic(const PanicInfo& info) {
  PanicHook hook;
  {
    std::lock_guard lock(hook_mutex());
    // The copy is made under the lock and called after it is released, so a slow or reentrant hook
    // does not block other threads that set or take hooks.
    hook = installed_hook();
  }
  hook(info);
}

void default_panic_hook(const PanicInfo& info) {
  const auto source = thread_name_source.load();
  const auto name = source ? source() : std::nullopt;
  std::fprintf(stderr, "thread '%s' panicked at %s:\n%s\n", name ? name->c_str() : "<unnamed>",
               info.location.c_str(), info.message.c_str());
}

PanicError::PanicError(const std::string& message, std::source_location where)
    : std::logic_error(message), location_(format_location(where)), backtrace_(capture_backtrace()) {}

void panic(const std::string& message, std::source_location where) { throw PanicError(message, where); }

std::string panic_payload_text(const std::exception_ptr& payload) {
  if (!payload) return "non-string panic payload";
  try {
    std::rethrow_exception(payload);
  } catch (const char* text) {
    // A thrown null C string gets the same fallback text as a payload that is not text.
    return text ? text : "non-string panic payload";
  } catch (const std::string& text) {
    return text;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "non-string panic payload";
}

PanicInfo panic_info(const std::exception_ptr& payload, std::source_location caught_at) {
  PanicInfo info{panic_payload_text(payload), {}, {}};
  try {
    // Rethrown a second time only to tell a PanicError from other exceptions; a null payload skips
    // straight to the catch site's location and stack.
    if (payload) std::rethrow_exception(payload);
  } catch (const PanicError& e) {
    info.location = e.location();
    info.backtrace = e.backtrace();
    return info;
  } catch (...) {
  }
  info.location = format_location(caught_at);
  info.backtrace = capture_backtrace();
  return info;
}

std::string format_location(const std::source_location& where) {
  return std::string(where.file_name()) + ":" + std::to_string(where.line()) + ":" +
         std::to_string(where.column());
}

std::string capture_backtrace() {
  const auto source = stack_source.load();
  const auto frames = source ? source() : std::vector<std::string>{};
  std::string text;
  // Frames are numbered from 0, one "  i: frame" line each; with no stack source the result is an
  // empty string.
  for (std::size_t i = 0; i < frames.size(); ++i) {
    text += "  " + std::to_string(i) + ": " + readable_frame(frames[i].c_str()) + '\n';
  }
  return text;
}

}  // namespace morvane::crash_log
