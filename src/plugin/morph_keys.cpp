#include "plugin/morph_keys.hpp"

#include <nlohmann/json.hpp>

#include "plugin/grain_params.hpp"

namespace morvane {

std::optional<MorphMask> morph_bit(std::string_view key) {
  for (const auto& k : morph_keys) {
    if (k.key == key) return k.bit;
  }
  return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> morph_parameter_list() {
  std::vector<std::pair<std::string, std::string>> list;
  list.reserve(morph_key_count);
  for (const auto& k : morph_keys) list.emplace_back(k.key, k.label);
  return list;
}

std::optional<MorphMask> morph_mask_from_json(std::string_view morphex) {
  const auto value = nlohmann::json::parse(morphex.begin(), morphex.end(), nullptr, false);
  if (value.is_discarded() || !value.is_array()) return std::nullopt;
  MorphMask mask = 0;
  for (const auto& element : value) {
    if (!element.is_string()) return std::nullopt;
    if (const auto bit = morph_bit(element.get_ref<const std::string&>())) mask |= *bit;
  }
  return mask;
}

bool snapshot_is_empty(const GrainParams& params, std::size_t slot) {
  return slot >= snapshot_group_count || !params.snapshot_groups[slot]->flld.value();
}

bool update_quant_latch(std::atomic<bool>& latch, float t) {
  if (t >= 1.0f) {
    latch.store(true, std::memory_order_relaxed);
    return true;
  }
  if (t <= 0.0f) {
    latch.store(false, std::memory_order_relaxed);
    return false;
  }
  return latch.load(std::memory_order_relaxed);
}

}  // namespace morvane
