/*
 * Keeps one spdlog logger per target name in a process-wide registry, all writing through a single
 * distribution sink that starts with a stderr sink and a pattern carrying time, level, target and
 * source place. `get` creates loggers on first use under the registry lock. `write` checks the
 * level, converts each Arg to an fmt argument by its kind, formats into a local buffer and hands
 * the text to spdlog. Formatting failures are caught and printed on stderr, so `write` keeps its
 * noexcept promise.
 */
#include "base/logging.hpp"

#include "base/log_sinks.hpp"

#include <fmt/format.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace morvane::log {

// Held by unique_ptr in the registry map, so the reference that `get` returns, and that the macros
// keep in a static, stays bound to the same object for the life of the process.
class Logger {
 public:
  explicit Logger(std::shared_ptr<spdlog::logger> logger) : logger_(std::move(logger)) {}
  spdlog::logger& spd() { return *logger_; }

 private:
  std::shared_ptr<spdlog::logger> logger_;
};

namespace {

// More values than any record of ours takes.
constexpr std::size_t kMaxArgs = 16;

struct Registry {
  std::mutex lock;
  // The transparent comparator lets `find` take the string_view target directly, so a lookup
  // builds no std::string.
  std::map<std::string, std::unique_ptr<Logger>, std::less<>> loggers;
  std::shared_ptr<spdlog::sinks::dist_sink_mt> sink;

  Registry() : sink(std::make_shared<spdlog::sinks::dist_sink_mt>()) {
    sink->add_sink(std::make_shared<spdlog::sinks::stderr_sink_mt>());
    // The pattern is set on the distribution sink, which passes it on to the stderr sink added
    // above.
    sink->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] [%n] [%s:%#] %v");
  }
};

Registry& registry() {
  // Never destroyed: loggers may be used by threads that outlive static
  // destruction order.
  static Registry* r = new Registry();
  return *r;
}

// Any value outside the three listed levels falls back to the error level.
spdlog::level::level_enum spd_level(Level level) {
  switch (level) {
    case Level::info: return spdlog::level::info;
    case Level::warn: return spdlog::level::warn;
    case Level::error: return spdlog::level::err;
  }
  return spdlog::level::err;
}

using FormatArg = fmt::basic_format_arg<fmt::format_context>;

template <class T>
FormatArg format_arg(const T& value) {
  // Wraps the single value in a one-element fmt argument list and takes its only entry, giving the
  // type-erased form that the array in `write` stores.
  return fmt::basic_format_args<fmt::format_context>(fmt::make_format_args(value)).get(0);
}

// Reads the union member that matches the recorded kind; a kind not listed gives an empty
// argument.
FormatArg format_arg(const Arg& arg) {
  switch (arg.kind()) {
    case Arg::Kind::Signed: return format_arg(arg.as_signed());
    case Arg::Kind::Unsigned: return format_arg(arg.as_unsigned());
    case Arg::Kind::Float: return format_arg(arg.as_float());
    case Arg::Kind::Double: return format_arg(arg.as_double());
    case Arg::Kind::Bool: return format_arg(arg.as_bool());
    case Arg::Kind::Char: return format_arg(arg.as_char());
    case Arg::Kind::CText: return format_arg(arg.as_c_text());
    case Arg::Kind::Text: return format_arg(arg.as_text());
    case Arg::Kind::Pointer: return format_arg(arg.as_pointer());
  }
  return {};
}

}  // namespace

// The lookup, and the creation of a new logger at info level on the shared sink, both happen under
// the registry lock; every later call for the same target returns the same Logger.
Logger& get(std::string_view target) {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  auto it = r.loggers.find(target);
  if (it == r.loggers.end()) {
    auto logger = std::make_shared<spdlog::logger>(std::string(target), r.sink);
    logger->set_level(spdlog::level::info);
    it = r.loggers.emplace(std::string(target), std::make_unique<Logger>(std::move(logger))).first;
  }
  return *it->second;
}

spdlog::sinks::dist_sink_mt& sinks() { return *registry().sink; }

void write(Logger& logger, Level level, Place place, std::string_view pattern, const Arg* args,
           std::size_t count) noexcept {
  spdlog::logger& spd = logger.spd();
  const auto spd_lvl = spd_level(level);
  // A record below the logger's level returns here, before any argument is converted or formatted.
  if (!spd.should_log(spd_lvl)) return;
  try {
    // Formatted on the stack as spdlog would: a short record allocates nothing.
    std::array<FormatArg, kMaxArgs> values{};
    // More values than the array holds is raised as a format error, so it ends up in the stderr
    // report below instead of overrunning `values`.
    if (count > kMaxArgs) throw fmt::format_error("too many log arguments");
    for (std::size_t i = 0; i < count; ++i) values[i] = format_arg(args[i]);
    fmt::memory_buffer text;
    fmt::vformat_to(std::back_inserter(text), fmt::string_view(pattern.data(), pattern.size()),
                    fmt::basic_format_args<fmt::format_context>(values.data(), static_cast<int>(count)));
    spd.log(spdlog::source_loc{place.file, place.line, place.function}, spd_lvl,
            spdlog::string_view_t(text.data(), text.size()));
  } catch (const std::exception& e) {
    // A failed record still names its logger on stderr, so a broken pattern can be traced to its
    // target.
    std::fprintf(stderr, "[*** LOG ERROR ***] [%s] %s\n", spd.name().c_str(), e.what());
  } catch (...) {
    std::fprintf(stderr, "[*** LOG ERROR ***] [%s] unknown exception\n", spd.name().c_str());
  }
}

}  // namespace morvane::log
