/*
 * A RecordingSink is added to the shared log sinks for the lifetime of a LogCapture. Each record
 * lands there as target (the logger's name), level, message and source place. The query methods
 * work on copies of that list.
 */
#pragma once
// Captures log records by target while in scope.
#include "base/log_sinks.hpp"
#include "base/logging.hpp"

#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace morvane::testing {

struct LogRecord {
  std::string target;
  spdlog::level::level_enum level;
  std::string message;
  std::string file;
  int line = 0;
};

class RecordingSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<LogRecord> records() {
    std::lock_guard g(mutex_);
    return records_;
  }

 protected:
  // base_sink calls this with its mutex_ already held, so there is no lock here, while records()
  // takes the same mutex itself. A null source filename is stored as an empty string.
  void sink_it_(const spdlog::details::log_msg& msg) override {
    records_.push_back({std::string(msg.logger_name.begin(), msg.logger_name.end()), msg.level,
                        std::string(msg.payload.begin(), msg.payload.end()),
                        msg.source.filename ? msg.source.filename : "", msg.source.line});
  }
  void flush_() override {}

 private:
  std::vector<LogRecord> records_;
};

class LogCapture {
 public:
  // The sink is kept as a shared_ptr so that remove_sink in the destructor gets the same pointer
  // that add_sink received.
  LogCapture() : sink_(std::make_shared<RecordingSink>()) { log::sinks().add_sink(sink_); }
  ~LogCapture() { log::sinks().remove_sink(sink_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogRecord> records() const { return sink_->records(); }
  std::vector<LogRecord> for_target(const std::string& target) const {
    auto all = records();
    std::vector<LogRecord> out;
    std::copy_if(all.begin(), all.end(), std::back_inserter(out),
                 [&](const LogRecord& r) { return r.target == target; });
    return out;
  }
  // Matches a substring only within records whose target is exactly equal, and copies the whole
  // list once per call.
  bool contains(const std::string& target, const std::string& text) const {
    for (const auto& r : records())
      if (r.target == target && r.message.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  std::shared_ptr<RecordingSink> sink_;
};

}  // namespace morvane::testing
