/*
 * Maps a snapshot field index (a position in `morph_keys`) to the parameters behind it and
 * converts between stored values and the normalized values the host is given. `live_parameter`
 * follows the key's live entry, and `slot_parameter` picks the same position from a slot's group.
 * `plain_value` and `normalized_for` read and write a SnapshotValue by the parameter's kind, so
 * copy, paste and the morph all share one mapping.
 */
#include "ui/snapshot_manager/snapshot_manager_fields.hpp"

#include "utilities/text/float_rounding.hpp"

namespace morvane::ui {

const framework::Parameter& live_parameter(const GrainParams& p, std::size_t field) {
  return parameter_of(p, morph_keys[field].live);
}

const framework::Parameter& slot_parameter(const GrainParams& params, std::size_t slot, std::size_t field) {
  const SnapshotGroup& g = *params.snapshot_groups[slot];
  // The array's order must match `morph_keys` entry for entry (field 19 is `src`, field 22 is
  // `qnt`); if one list is reordered without the other, values land on the wrong parameter.
  // Neither `slot` nor `field` is checked here, so `field` must be below 24 and `slot` a valid
  // group index.
  const framework::Parameter* group[] = {&g.dens, &g.brdv, &g.dnsc, &g.amp,  &g.amrg, &g.pan,  &g.pnrg, &g.dist,
                                         &g.dsrg, &g.rate, &g.rtrg, &g.dusc, &g.durg, &g.plst, &g.psrg, &g.attk,
                                         &g.rels, &g.atcv, &g.rlcv, &g.src,  &g.scrg, &g.trns, &g.qnt,  &g.gain};
  return *group[field];
}

const framework::BoolParameter& slot_filled_parameter(const GrainParams& params, std::size_t slot) {
  return params.snapshot_groups[slot]->flld;
}

std::string slot_parameter_id(std::size_t slot, std::string_view suffix) {
  return snapshot_group_prefix(slot) + std::string(suffix);
}

SnapshotValue plain_value(const framework::Parameter& param) {
  // Only Int parameters give an int32; every other kind is read as a FloatParameter.
  if (param.kind() == framework::ParamKind::Int) return static_cast<const framework::IntParameter&>(param).value();
  return static_cast<const framework::FloatParameter&>(param).value();
}

float normalized_for(const framework::Parameter& param, SnapshotValue value) {
  // Example: a float 2.5 reaching an Int parameter becomes 3 and -2.5 becomes -3 before
  // `preview_normalized` maps it, while an int reaching a float parameter is widened unchanged.
  if (param.kind() == framework::ParamKind::Int) {
    std::int32_t plain = std::holds_alternative<std::int32_t>(value) ? std::get<std::int32_t>(value)
                                                                     : text::round_to_i32(std::get<float>(value));
    return static_cast<const framework::IntParameter&>(param).preview_normalized(plain);
  }
  float plain =
      std::holds_alternative<float>(value) ? std::get<float>(value) : static_cast<float>(std::get<std::int32_t>(value));
  return static_cast<const framework::FloatParameter&>(param).preview_normalized(plain);
}

}  // namespace morvane::ui
