#include "base/logging.hpp"

#include <spdlog/sinks/stdout_sinks.h>

#include <map>
#include <mutex>
#include <string>

namespace morvane::log {
namespace {

struct Registry {
  std::mutex lock;
  std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>> loggers;
  std::shared_ptr<spdlog::sinks::dist_sink_mt> sink;

  Registry() : sink(std::make_shared<spdlog::sinks::dist_sink_mt>()) {
    sink->add_sink(std::make_shared<spdlog::sinks::stderr_sink_mt>());
    sink->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] [%n] [%s:%#] %v");
  }
};

Registry& registry() {
  // Never destroyed: loggers may be used by threads that outlive static
  // destruction order.
  static Registry* r = new Registry();
  return *r;
}

}  // namespace

spdlog::logger& get(std::string_view target) {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  auto it = r.loggers.find(target);
  if (it == r.loggers.end()) {
    auto logger = std::make_shared<spdlog::logger>(std::string(target), r.sink);
    logger->set_level(spdlog::level::info);
    it = r.loggers.emplace(std::string(target), std::move(logger)).first;
  }
  return *it->second;
}

spdlog::sinks::dist_sink_mt& sinks() { return *registry().sink; }

}  // namespace morvane::log
