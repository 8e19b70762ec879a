#pragma once
// One logging facade for the whole library. Every record carries its target
// (the logger's name, e.g. "morvane::utilities::configuration") and its
// source file. Use the MV_LOG_* macros; they look the logger up once per call
// site, so a hot path pays no lock after its first record.
#include <spdlog/spdlog.h>
#include <spdlog/sinks/dist_sink.h>

#include <memory>
#include <string_view>

namespace morvane::log {

// The logger for a target, created on first use. All loggers write through
// one shared distribution sink.
spdlog::logger& get(std::string_view target);

// The sink every logger writes to; tests add capturing sinks here.
spdlog::sinks::dist_sink_mt& sinks();

}  // namespace morvane::log

#define MV_LOG_AT(target, level, ...)                                         \
  do {                                                                        \
    static spdlog::logger& mv_logger_ = ::morvane::log::get(target);          \
    SPDLOG_LOGGER_CALL(&mv_logger_, level, __VA_ARGS__);                      \
  } while (0)

#define MV_LOG_ERROR(target, ...) MV_LOG_AT(target, spdlog::level::err, __VA_ARGS__)
#define MV_LOG_WARN(target, ...) MV_LOG_AT(target, spdlog::level::warn, __VA_ARGS__)
#define MV_LOG_INFO(target, ...) MV_LOG_AT(target, spdlog::level::info, __VA_ARGS__)
