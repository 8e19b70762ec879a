#pragma once
// What a plug-in gives the framework about its parameters: the parameter
// table in host order, and the saving and restoring of its persisted texts.
#include <map>
#include <string>
#include <vector>

#include "framework/parameter.hpp"

namespace morvane::framework {

// One row of the parameter table. `id` is the text key under which host
// states and preset files store the value; host-facing numeric ids are
// derived from it by the format wrappers. `param` stays valid as long as the
// parameter set lives. `group` is the host-visible group name (empty: none).
struct ParamEntry {
  std::string id;
  Parameter* param = nullptr;
  std::string group;
};

class ParameterSet {
 public:
  virtual ~ParameterSet() = default;

  // Every parameter in host order; built fresh on each call.
  virtual std::vector<ParamEntry> parameter_table() = 0;
  // Persisted texts by key, each value being the text saved in the host
  // state's `fields` map.
  virtual std::map<std::string, std::string> save_persisted_fields() const = 0;
  // Applies a host state's `fields` map; unknown keys and values that do not
  // read are ignored, absent keys keep their text.
  virtual void restore_persisted_fields(const std::map<std::string, std::string>& fields) = 0;
};

}  // namespace morvane::framework
