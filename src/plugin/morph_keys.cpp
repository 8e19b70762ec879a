/*
 * Reads the `morphex` text into excluded keys and a bit mask, looks up bits by a linear scan of
 * `morph_keys`, and applies the quant latch rule.
 */
#include "plugin/morph_keys.hpp"

#include "plugin/grain_params.hpp"
#include "utilities/json/reader.hpp"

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

std::optional<MorphExclusions> morph_keys_from_json(std::string_view morphex) {
  // Strict reading: nothing but JSON white space around the array (no byte
  // order mark either).
  json::Reader reader(morphex);
  if (!reader.begin_array()) return std::nullopt;
  MorphExclusions keys;
  while (true) {
    const auto more = reader.next_element();
    // Any malformed element rejects the whole text; no partial set is returned. Duplicate keys
    // collapse in the `std::set`.
    if (!more) return std::nullopt;
    if (!more.value()) break;
    auto key = reader.read_string();
    if (!key) return std::nullopt;
    keys.insert(std::move(key).value());
  }
  if (!reader.end_array() || !reader.finish()) return std::nullopt;
  return keys;
}

MorphExclusions morph_exclusions_from_json(std::string_view morphex) {
  return morph_keys_from_json(morphex).value_or(MorphExclusions{});
}

std::optional<MorphMask> morph_mask_from_json(std::string_view morphex) {
  const auto keys = morph_keys_from_json(morphex);
  if (!keys) return std::nullopt;
  MorphMask mask = 0;
  // Unknown keys add no bit. For example, `["amp","pan","foo"]` gives 8 | 32 = 40.
  for (const auto& key : *keys) {
    if (const auto bit = morph_bit(key)) mask |= *bit;
  }
  return mask;
}

bool snapshot_is_empty(const GrainParams& params, std::size_t slot) {
  // An out-of-range slot counts as empty before any indexing happens.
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
  // Between the ends the side holds. After t reaches 1, t = 0.5 still reads true until t falls to
  // 0 or below.
  return latch.load(std::memory_order_relaxed);
}

}  // namespace morvane
