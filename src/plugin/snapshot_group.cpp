/*
 * Builds the 25 parameters of one snapshot group, 24 morphable quantities plus the filled flag,
 * and lists them under short ids. Ids for a particular group are made by prepending
 * snapshot_group_prefix with prefixed_group_table and recovered with strip_group_prefix, so both
 * sides must use the same prefix.
 */
#include "plugin/snapshot_group.hpp"

#include "plugin/param_ranges.hpp"
#include "plugin/value_texts.hpp"

namespace morvane {
namespace {

using framework::FloatParamConfig;
using framework::FloatRange;
using framework::IntParamConfig;
using framework::IntRange;
using framework::ParamFlags;
namespace r = param_ranges;

// One flag set shared by every snapshot parameter, including the filled flag.
constexpr ParamFlags snapshot_flags{true, true};

// Float parameters display through snapshot_value_text; snap_int sets no value_to_text for the
// integer ones.
FloatParamConfig snap_float(std::string name, float default_value, FloatRange range) {
  FloatParamConfig c;
  c.name = std::move(name);
  c.default_value = default_value;
  c.range = range;
  c.value_to_text = snapshot_value_text;
  c.flags = snapshot_flags;
  return c;
}

IntParamConfig snap_int(std::string name, std::int32_t default_value, IntRange range) {
  IntParamConfig c;
  c.name = std::move(name);
  c.default_value = default_value;
  c.range = range;
  c.flags = snapshot_flags;
  return c;
}

}  // namespace

// Defaults come from param_ranges where one exists: a source range of 0.99999, a gain of -4 dB, a
// distance of 0.001 and envelope times of 0.005. flld starts false, so a new group begins
// unfilled.
SnapshotGroup::SnapshotGroup()
    : dens(snap_float("Snap Density", 1.0f, r::density)),
      brdv(snap_float("Snap Bar Division", 4.0f, r::bar_division)),
      dnsc(snap_float("Snap Density Scatter", 0.0f, r::density_scatter)),
      amp(snap_float("Snap Amp", 1.0f, r::unit)),
      amrg(snap_float("Snap Amp Range", 1.0f, r::unit)),
      pan(snap_float("Snap Pan", 0.0f, r::pan)),
      pnrg(snap_float("Snap Pan Range", 0.0f, r::pan)),
      dist(snap_float("Snap Distance", r::default_distance, r::distance)),
      dsrg(snap_float("Snap Distance Range", r::default_distance, r::distance)),
      rate(snap_float("Snap Rate", 0.0f, r::rate)),
      rtrg(snap_float("Snap Rate Range", 0.0f, r::rate)),
      dusc(snap_float("Snap Duration Scaling", 1.0f, r::dur_scale)),
      durg(snap_float("Snap Duration Scaling Range", 1.0f, r::dur_scale_range)),
      plst(snap_float("Snap Start Position", 0.0f, r::unit)),
      psrg(snap_float("Snap Start Position Range", 0.0f, r::unit)),
      attk(snap_float("Snap Attack", r::default_envelope_time, r::attack)),
      rels(snap_float("Snap Release", r::default_envelope_time, r::release)),
      atcv(snap_int("Snap Att Curve", 5, r::curve)),
      rlcv(snap_int("Snap Rel Curve", 5, r::curve)),
      src(snap_float("Snap Sound File", 0.0f, r::unit)),
      scrg(snap_float("Snap Sound File Range", r::default_source_range, r::unit)),
      trns(snap_float("Snap Transpose", 0.0f, r::transpose)),
      qnt(snap_int("Snap Pitch Quant", 1, r::quant)),
      gain(snap_float("Snap Gain", r::default_gain, r::gain)),
      flld(framework::BoolParamConfig{"Snap Is Filled", false, snapshot_flags}) {}

// Groups are shared by reference count, so a handle keeps its group alive.
SnapshotGroupHandle new_snapshot_group() { return std::make_shared<SnapshotGroup>(); }

// Ids carry no group prefix and an empty group name. Each entry holds the address of a member of
// g, so g must outlive the table.
std::vector<framework::ParamEntry> snapshot_group_table(SnapshotGroup& g) {
  return {
      {"dens", &g.dens, ""}, {"brdv", &g.brdv, ""}, {"dnsc", &g.dnsc, ""}, {"amp", &g.amp, ""},
      {"amrg", &g.amrg, ""}, {"pan", &g.pan, ""},   {"pnrg", &g.pnrg, ""}, {"dist", &g.dist, ""},
      {"dsrg", &g.dsrg, ""}, {"rate", &g.rate, ""}, {"rtrg", &g.rtrg, ""}, {"dusc", &g.dusc, ""},
      {"durg", &g.durg, ""}, {"plst", &g.plst, ""}, {"psrg", &g.psrg, ""}, {"attk", &g.attk, ""},
      {"rels", &g.rels, ""}, {"atcv", &g.atcv, ""}, {"rlcv", &g.rlcv, ""}, {"src", &g.src, ""},
      {"scrg", &g.scrg, ""}, {"trns", &g.trns, ""}, {"qnt", &g.qnt, ""},   {"gain", &g.gain, ""},
      {"flld", &g.flld, ""},
  };
}

// For indexes 0 to 99 both forms give four characters: index 3 yields "sn3_" and index 12 yields
// "s12_".
std::string snapshot_group_prefix(std::size_t group_index) {
  return group_index < 10 ? "sn" + std::to_string(group_index) + "_"
                          : "s" + std::to_string(group_index) + "_";
}

// Each id is appended to the prefix, so "sn3_" plus "dens" gives "sn3_dens". The entries are taken
// by value, so their group names can be moved out.
void prefixed_group_table(std::string_view prefix, std::vector<framework::ParamEntry> entries,
                          std::vector<framework::ParamEntry>& table) {
  for (auto& e : entries) {
    table.push_back({std::string(prefix) + e.id, e.param, std::move(e.group)});
  }
}

// A key shorter than the prefix, or not starting with it, gives nothing. With prefix "s12_", the
// key "s12_gain" gives "gain" together with its unchanged value.
std::optional<std::pair<std::string, std::string>> strip_group_prefix(
    std::string_view prefix, const std::pair<const std::string, std::string>& entry) {
  const std::string& key = entry.first;
  if (key.size() < prefix.size() || key.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  return std::pair{key.substr(prefix.size()), entry.second};
}

}  // namespace morvane
