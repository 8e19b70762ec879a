/*
 * Builds the plug-in's parameter set. Small helpers fill the framework's config structs. The
 * constructor gives each live parameter its name, default, range, step and text conversions, and
 * creates the shared persisted texts, the quant latch and one snapshot group per slot.
 * `parameter_table` then lists the entries in host order: the live parameters from
 * `top_level_parameters`, each snapshot group under its prefix, then the next entry of
 * `top_level_parameters`. The `ParameterSet` overrides forward to the free functions of the same
 * name, so the framework reaches them through its interface.
 */
#include "plugin/grain_params.hpp"

#include "plugin/param_ranges.hpp"
#include "plugin/top_level_parameters.hpp"
#include "plugin/value_texts.hpp"

namespace morvane {
namespace {

using framework::BoolParamConfig;
using framework::FloatParamConfig;
using framework::FloatRange;
using framework::IntParamConfig;
using framework::IntRange;
using framework::ParamEntry;
using framework::ParamFlags;
using framework::SmoothingStyle;
namespace r = param_ranges;

// Smoothing falls back to `r::fast_smoothing` unless a caller names another style, as Gain does. A
// `std::nullopt` step leaves the config without a step.
FloatParamConfig live_float(std::string name, float default_value, FloatRange range, std::optional<float> step,
                            SmoothingStyle smoothing = r::fast_smoothing) {
  FloatParamConfig c;
  c.name = std::move(name);
  c.default_value = default_value;
  c.range = range;
  c.step = step;
  c.smoothing = smoothing;
  return c;
}

// Takes the config by value and hands it back, so it can wrap a `live_float` call inside the
// initializer list. An omitted parser leaves `text_to_value` empty, which Pan and Pan Range rely
// on.
FloatParamConfig with_text(FloatParamConfig c, std::function<std::string(float)> text,
                           std::function<std::optional<float>(std::string_view)> parser = {}) {
  c.value_to_text = std::move(text);
  c.text_to_value = std::move(parser);
  return c;
}

// Text, parser and flags default to empty or default-constructed, so Max Voices passes `{}` for
// both functions just to reach its flags.
IntParamConfig live_int(std::string name, std::int32_t default_value, IntRange range,
                        std::function<std::string(std::int32_t)> text = {},
                        std::function<std::optional<std::int32_t>(std::string_view)> parser = {},
                        ParamFlags flags = {}) {
  IntParamConfig c;
  c.name = std::move(name);
  c.default_value = default_value;
  c.range = range;
  c.value_to_text = std::move(text);
  c.text_to_value = std::move(parser);
  c.flags = flags;
  return c;
}

// Aggregate order matters here: name, default value, flags.
BoolParamConfig live_switch(std::string name, bool default_value, ParamFlags flags = {}) {
  return BoolParamConfig{std::move(name), default_value, flags};
}

}  // namespace

// The initializers follow the member declaration order of the header. Several defaults come from
// `param_ranges` rather than literals, and both curves start at 5.
GrainParams::GrainParams()
    : on(live_switch("On/Off", true)),
      densty(live_float("Density", 1.0f, r::density, 0.001f)),
      bardiv(live_float("Bar Division", 4.0f, r::bar_division, 0.001f)),
      denstg(live_switch("Density Mode Toggle", false)),
      densca(live_float("Density Scatter", 0.0f, r::density_scatter, 0.01f)),
      source(live_float("Sound File", 0.0f, r::unit, 0.01f)),
      srcrng(live_float("Sound File Range", r::default_source_range, r::unit, 0.01f)),
      srcon(live_switch("Sound File Range Toggle", false)),
      rate(live_float("Rate", 0.0f, r::rate, 0.001f)),
      ratrng(live_float("Rate Range", 0.0f, r::rate, 0.001f)),
      rateon(live_switch("Rate Range Toggle", false)),
      pan(with_text(live_float("Pan", 0.0f, r::pan, 0.01f), rounded_value_text(2))),
      panrng(with_text(live_float("Pan Range", 0.0f, r::pan, 0.01f), rounded_value_text(2))),
      panon(live_switch("Pan Range Toggle", false)),
      distnc(live_float("Distance", r::default_distance, r::distance, 0.001f)),
      disrng(live_float("Distance Range", r::default_distance, r::distance, 0.001f)),
      dison(live_switch("Distance Range Toggle", false)),
      amp(live_float("Amp", 1.0f, r::unit, 0.01f)),
      amprng(live_float("Amp Range", 1.0f, r::unit, 0.01f)),
      ampon(live_switch("Amp Range Toggle", false)),
      attack(live_float("Attack", r::default_envelope_time, r::attack, 0.001f)),
      releas(live_float("Release", r::default_envelope_time, r::release, 0.001f)),
      attcur(live_int("Att Curve", 5, r::curve, curve_name, parse_curve)),
      relcur(live_int("Rel Curve", 5, r::curve, curve_name, parse_curve)),
      dursca(live_float("Duration Scaling", 1.0f, r::dur_scale, 0.001f)),
      dursmx(live_float("Duration Scaling Range", 1.0f, r::dur_scale_range, 0.01f)),
      duron(live_switch("Dur Scale Range Toggle", false)),
      pstart(live_float("Start Position", 0.0f, r::unit, 0.001f)),
      psrng(live_float("Start Position Range", 0.0f, r::unit, 0.001f)),
      psron(live_switch("Start Position Range Toggle", false)),
      gain(with_text(live_float("Gain", r::default_gain, r::gain, std::nullopt, r::gain_smoothing), gain_db_text,
                     parse_gain_db)),
      transp(live_float("Transpose", 0.0f, r::transpose, 0.001f)),
      quant(live_int("Pitch Quant", 1, r::quant, quant_mode_text, parse_quant_mode)),
      pmorph(live_float("Morph Slider", 0.0f, r::unit, 0.01f)),
      snapl(live_int("Active Snapshot Left", 0, r::left_slot, left_slot_text, parse_left_slot)),
      snapr(live_int("Active Snapshot Right", 8, r::right_slot, right_slot_text, parse_right_slot)),
      mrpen(live_switch("Morph Enabled", false, ParamFlags{true, true})),
      mxvoizz(live_int("Max Voices", 64, r::max_voices, {}, {}, ParamFlags{false, true})),
      editor_state(std::make_shared<framework::EditorWindowState>()),
      bufdir(std::make_shared<PersistedField>()),
      qntcst(std::make_shared<PersistedField>()),
      morphex(std::make_shared<PersistedField>("[]")),
      flpool(std::make_shared<PersistedField>()),
      curpre(std::make_shared<PersistedField>()),
      quant_latch(std::make_shared<std::atomic<bool>>(false)) {
  // The array's handles get no initializer of their own, so every slot is given a fresh group
  // here, before `parameter_table` dereferences `snapshot_groups[g]`.
  for (auto& group : snapshot_groups) group = new_snapshot_group();
}

GrainParamsHandle new_grain_params() { return std::make_shared<GrainParams>(); }

// Each entry stores a pointer into `p`, so the table is only usable while `p` lives. With the
// header's counts, 37 + 16 × 25 + 1 = 438 = `parameter_count`, so the reserve never reallocates.
std::vector<ParamEntry> parameter_table(GrainParams& p) {
  std::vector<ParamEntry> table;
  table.reserve(parameter_count);
  auto add = [&](const TopLevelParameter& entry) {
    table.push_back({std::string(entry.id), &parameter_of(p, entry.member), ""});
  };
  // Indices 0 to `live_parameter_count - 1` are the live ones. The entry at `live_parameter_count`
  // is held back until after the groups.
  for (std::size_t i = 0; i < live_parameter_count; ++i) add(top_level_parameters[i]);
  for (std::size_t g = 0; g < snapshot_group_count; ++g) {
    // Each group's entries are appended in order under its own prefix, which keeps the ids of
    // different slots distinct.
    prefixed_group_table(snapshot_group_prefix(g), snapshot_group_table(*p.snapshot_groups[g]), table);
  }
  add(top_level_parameters[live_parameter_count]);
  return table;
}

std::vector<ParamEntry> GrainParams::parameter_table() { return morvane::parameter_table(*this); }

std::map<std::string, std::string> GrainParams::save_persisted_fields() const {
  return morvane::save_persisted_fields(*this);
}

void GrainParams::restore_persisted_fields(const std::map<std::string, std::string>& fields) {
  morvane::restore_persisted_fields(*this, fields);
}

}  // namespace morvane
