#pragma once
// The fake host that also does what a real host does with a value the
// editor sets: the parameter of the GrainParams takes it at once.
#include "plugin/grain_params.hpp"
#include "ui/fake_host.hpp"

#include <map>
#include <string>

namespace morvane::testing {

class ApplyingHost : public FakeHost {
 public:
  explicit ApplyingHost(GrainParams& params) {
    for (const auto& entry : parameter_table(params)) table_[entry.id] = entry.param;
  }
  // Keeps the parameters alive as long as the host.
  explicit ApplyingHost(GrainParamsHandle params) : ApplyingHost(*params) { params_ = std::move(params); }
  void set_parameter_normalized(std::string_view id, float value) override {
    FakeHost::set_parameter_normalized(id, value);
    if (auto found = table_.find(std::string(id)); found != table_.end()) found->second->set_normalized_value(value);
  }

 private:
  std::map<std::string, framework::Parameter*> table_;
  GrainParamsHandle params_;
};

// The calls recorded from index `from` on.
inline std::vector<std::string> calls_since(const FakeHost& host, std::size_t from) {
  auto all = host.calls();
  return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
}

}  // namespace morvane::testing
