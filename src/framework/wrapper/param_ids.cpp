/*
 * Gives each parameter a host id hashed from its text id, stepping up by one within 31 bits past
 * ids already taken, and keeps (host id, index) pairs sorted so that index_of finds a position by
 * binary search.
 */
#include "framework/wrapper/param_ids.hpp"

#include <algorithm>
#include <unordered_set>

namespace morvane::wrapper {

std::uint32_t host_param_id(std::string_view text_id) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : text_id) {
    h ^= c;
    h *= 16777619u;
  }
  return h & 0x7FFFFFFFu;
}

ParamIdMap::ParamIdMap(const std::vector<ParamInfo>& params) {
  std::unordered_set<std::uint32_t> taken;
  ids_.reserve(params.size());
  for (const ParamInfo& p : params) {
    std::uint32_t id = host_param_id(p.id);
    // Deterministic fallback for the impossible case; the tests prove the
    // shipped table never gets here.
    while (!taken.insert(id).second) {
      collision_free_ = false;
      // The earlier parameter keeps its hash and the later one moves; a clash at 0x7FFFFFFF wraps
      // to 0.
      id = (id + 1) & 0x7FFFFFFFu;
    }
    ids_.push_back(id);
  }
  sorted_.reserve(ids_.size());
  for (std::uint32_t i = 0; i < ids_.size(); ++i) sorted_.emplace_back(ids_[i], i);
  std::sort(sorted_.begin(), sorted_.end());
}

std::optional<std::uint32_t> ParamIdMap::index_of(std::uint32_t host_id) const {
  // Ids are unique after probing, so at most one pair matches.
  auto it = std::lower_bound(sorted_.begin(), sorted_.end(), std::make_pair(host_id, 0u));
  if (it == sorted_.end() || it->first != host_id) return std::nullopt;
  return it->second;
}

}  // namespace morvane::wrapper
