#pragma once
// Host-facing parameter ids. They derive from the text ids alone (never the
// position), so automation and saved projects keep working when parameters
// are added or reordered.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "framework/wrapper/plugin_core.hpp"

namespace morvane::wrapper {

// 31-bit FNV-1a of the text id: fits both formats (VST3 hosts treat ids as
// signed, CLAP reserves 0xFFFFFFFF).
std::uint32_t host_param_id(std::string_view text_id);

class ParamIdMap {
 public:
  explicit ParamIdMap(const std::vector<ParamInfo>& params);

  std::uint32_t host_id(std::uint32_t index) const { return ids_[index]; }
  // Position of a host id; lock and allocation free.
  std::optional<std::uint32_t> index_of(std::uint32_t host_id) const;
  // False when two text ids hashed alike and one had to be moved.
  bool collision_free() const { return collision_free_; }

 private:
  std::vector<std::uint32_t> ids_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> sorted_;  // (host id, index)
  bool collision_free_ = true;
};

}  // namespace morvane::wrapper
