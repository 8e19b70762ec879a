#pragma once
// Parameters and a host for the snapshot panel's tests: slots filled with
// distinct values, and the host calls those values should produce.
#include "plugin/grain_params.hpp"
#include "plugin/morph_keys.hpp"
#include "ui/applying_host.hpp"
#include "ui/toolkit/gestures.hpp"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace morvane::testing {

// Every field of the slot set from the normalized value (seed + i) / 64, so
// slots with different seeds differ in every field; then marked filled.
inline void fill_slot(GrainParams& params, std::size_t slot, int seed) {
  auto table = snapshot_group_table(*params.snapshot_groups[slot]);
  for (std::size_t i = 0; i < morph_key_count; ++i)
    table[i].param->set_normalized_value(static_cast<float>(seed + static_cast<int>(i)) / 64.0f);
  params.snapshot_groups[slot]->flld.set_plain_value(true);
}

inline std::vector<std::string> gesture(const std::string& id, float normalized) {
  return {"begin " + id, fmt::format("set {} {}", id, normalized), "end " + id};
}

inline void append(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

struct SnapshotFixture {
  GrainParamsHandle params = new_grain_params();
  std::shared_ptr<ApplyingHost> host = std::make_shared<ApplyingHost>(*params);
  // The panel's one way to the host, as the editor gives it.
  ui::GestureTracker tracker = [this] {
    ui::GestureTracker t;
    t.set_host(host);
    return t;
  }();
  // Starts recording afresh: the calls from here on.
  std::size_t mark() const { return host->calls().size(); }
  std::vector<std::string> since(std::size_t from) const { return calls_since(*host, from); }
};

}  // namespace morvane::testing
