// The editor's morph: the blend of the two active slots written into the
// live parameters so that the host, the saved state and the panel show it.
#include "ui/snapshot_manager/snapshot_manager.hpp"
#include "ui/snapshot_manager/snapshot_manager_fields.hpp"

#include "utilities/text/float_rounding.hpp"

namespace morvane::ui {
namespace {

// Field indices (into `morph_keys`) in write order: source, source range and
// transpose come before the two curves here.
constexpr std::array<std::size_t, morph_key_count> kWriteOrder = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                                  12, 13, 14, 15, 16, 19, 20, 21, 17, 18, 22, 23};

float as_float(SnapshotValue v) {
  return std::holds_alternative<float>(v) ? std::get<float>(v) : static_cast<float>(std::get<std::int32_t>(v));
}

// a + (b - a) * t, every step in 32-bit floats.
float blend(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

void apply_snapshot_morph(const GrainParams& params, GestureTracker& setter, std::optional<std::size_t> left,
                          std::optional<std::size_t> right, const MorphExclusions& exclusions) {
  const std::size_t l = left.value_or(static_cast<std::size_t>(params.snapl.value()));
  const std::size_t r = right.value_or(static_cast<std::size_t>(params.snapr.value()));
  if (snapshot_is_empty(params, l) || snapshot_is_empty(params, r)) return;
  const float t = params.pmorph.normalized_value();
  for (std::size_t field : kWriteOrder) {
    const MorphKey& key = morph_keys[field];
    if (exclusions.contains(key.key)) continue;
    const framework::Parameter& live = live_parameter(params, field);
    const SnapshotValue a = plain_value(slot_parameter(params, l, field));
    const SnapshotValue b = plain_value(slot_parameter(params, r, field));
    SnapshotValue v;
    if (key.bit == morph_bits::QUANT) {
      v = update_quant_latch(*params.quant_latch, t) ? b : a;
    } else if (live.kind() == framework::ParamKind::Int) {
      v = text::round_to_i32(blend(as_float(a), as_float(b), t));
    } else {
      v = blend(as_float(a), as_float(b), t);
    }
    setter.set(key.live_id, normalized_for(live, v));
  }
}

}  // namespace morvane::ui
