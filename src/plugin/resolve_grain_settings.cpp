/*
 * Turns the host transport and the parameters into the engine's GrainSettings for one sample. A
 * transport gap falls back to 4/4 at 120 and is logged once per change of gap. When morphing is on
 * and both snapshot slots are in range, each quantity is blended between the two snapshot groups
 * at the smoothed morph position, unless its bit in the plug-in's morph mask keeps the live value.
 * Every live smoother is then advanced whether or not its value is used, the density is taken per
 * bar or per second, and the result is written only when an engine exists.
 */
#include "plugin/resolve_grain_settings.hpp"

#include <algorithm>
#include <cmath>

#include "base/logging.hpp"

namespace morvane {

namespace {

// Highest source position, the same figure as param_ranges::default_source_range; clamp_source
// keeps both source bounds under 1.
constexpr float kSourceMax = 0.99999f;

// Text for the transport error record; None maps to an empty text but is never logged, since only
// a missing value is reported.
const char* gap_reason(TransportGap gap) {
  switch (gap) {
    case TransportGap::Tempo: return "Failed to get tempo.";
    case TransportGap::Numerator: return "Failed to get sig_numerator.";
    case TransportGap::Denominator: return "Failed to get sig_denominator.";
    case TransportGap::None: break;
  }
  return "";
}

// m = (R - L) * t + L, each operation rounded to 32 bits.
float blend(float l, float r, float t) {
  const float diff = r - l;
  const float scaled = diff * t;
  return scaled + l;
}

// Curves blend as floats and round to the nearest whole step, halves away from zero: l=2, r=9,
// t=0.5 gives 5.5, stored as 6. Only the low 8 bits are kept.
std::uint8_t blend_curve(std::int32_t l, std::int32_t r, float t) {
  const float m = blend(static_cast<float>(l), static_cast<float>(r), t);
  return static_cast<std::uint8_t>(static_cast<std::int32_t>(std::round(m)) & 0xFF);
}

// The 24 morphable quantities of one sample.
struct Morphed {
  float density, bar_division, density_scatter, amp, amp_rng, pan, pan_rng, distance, distance_rng,
      rate, rate_rng, dur_scale, dur_s_rng, play_start, play_s_rng, attack, release;
  std::uint8_t att_curve, rel_curve;
  float source, source_rng, transpose;
  std::uint32_t quant;
  float gain;
};

// Blends each quantity of the left and right groups at position t. A set bit in mask takes the
// live parameter's modulated value instead, without its smoother, so that quantity ignores the
// snapshots. Member pointers pair each live parameter with its snapshot counterpart.
Morphed morph(GrainParams& g, MorphMask mask, const SnapshotGroup& l, const SnapshotGroup& r, float t) {
  auto f = [&](MorphMask bit, const framework::FloatParameter& live,
               framework::FloatParameter SnapshotGroup::*member) {
    if (mask & bit) return live.modulated_value();
    return blend((l.*member).value(), (r.*member).value(), t);
  };
  // A live curve keeps only the low 8 bits of its modulated value, matching the non-morphing path.
  auto curve = [&](MorphMask bit, const framework::IntParameter& live,
                   framework::IntParameter SnapshotGroup::*member) -> std::uint8_t {
    if (mask & bit) return static_cast<std::uint8_t>(live.modulated_value() & 0xFF);
    return blend_curve((l.*member).value(), (r.*member).value(), t);
  };
  namespace b = morph_bits;
  Morphed m{};
  m.density = f(b::DENSITY, g.densty, &SnapshotGroup::dens);
  m.bar_division = f(b::BAR_DIVISION, g.bardiv, &SnapshotGroup::brdv);
  m.density_scatter = f(b::DENSITY_SCATTER, g.densca, &SnapshotGroup::dnsc);
  m.amp = f(b::AMP, g.amp, &SnapshotGroup::amp);
  m.amp_rng = f(b::AMP_RNG, g.amprng, &SnapshotGroup::amrg);
  m.pan = f(b::PAN, g.pan, &SnapshotGroup::pan);
  m.pan_rng = f(b::PAN_RNG, g.panrng, &SnapshotGroup::pnrg);
  m.distance = f(b::DISTANCE, g.distnc, &SnapshotGroup::dist);
  m.distance_rng = f(b::DISTANCE_RNG, g.disrng, &SnapshotGroup::dsrg);
  m.rate = f(b::RATE, g.rate, &SnapshotGroup::rate);
  m.rate_rng = f(b::RATE_RNG, g.ratrng, &SnapshotGroup::rtrg);
  m.dur_scale = f(b::DUR_SCALE, g.dursca, &SnapshotGroup::dusc);
  m.dur_s_rng = f(b::DUR_S_RNG, g.dursmx, &SnapshotGroup::durg);
  m.play_start = f(b::PLAY_START, g.pstart, &SnapshotGroup::plst);
  m.play_s_rng = f(b::PLAY_S_RNG, g.psrng, &SnapshotGroup::psrg);
  m.attack = f(b::ATTACK, g.attack, &SnapshotGroup::attk);
  m.release = f(b::RELEASE, g.releas, &SnapshotGroup::rels);
  m.att_curve = curve(b::ATT_CURVE, g.attcur, &SnapshotGroup::atcv);
  m.rel_curve = curve(b::REL_CURVE, g.relcur, &SnapshotGroup::rlcv);
  m.source = f(b::SOURCE, g.source, &SnapshotGroup::src);
  m.source_rng = f(b::SOURCE_RNG, g.srcrng, &SnapshotGroup::scrg);
  m.transpose = f(b::TRANSPOSE, g.transp, &SnapshotGroup::trns);
  // Quant steps are not blended: the left or right group's whole value is used, as
  // update_quant_latch decides from t and g.quant_latch.
  if (mask & b::QUANT) {
    m.quant = static_cast<std::uint32_t>(g.quant.modulated_value());
  } else {
    const bool right = update_quant_latch(*g.quant_latch, t);
    m.quant = static_cast<std::uint32_t>(right ? r.qnt.value() : l.qnt.value());
  }
  m.gain = f(b::GAIN, g.gain, &SnapshotGroup::gain);
  return m;
}

// Values below 0 become 0 and values above 0.99999 become 0.99999; anything between passes
// unchanged.
float clamp_source(float v) { return v < 0.0f ? 0.0f : (v > kSourceMax ? kSourceMax : v); }

}  // namespace

std::pair<float, float> smoothed_range_pair(framework::FloatParameter& value,
                                            framework::FloatParameter& range,
                                            const framework::BoolParameter& toggle) {
  const float lo = value.smoothed_next();
  const float hi = range.smoothed_next();
  return {lo, toggle.modulated_value() ? hi : lo};
}

void resolve_grain_settings(GrainPlugin& plugin, const wrapper::Transport& transport) {
  GrainParams& g = *plugin.params;

  // 1. Transport; 4/4 at 120 while the host leaves a value out. Logged once
  // when the information goes missing, not on every sample.
  const TransportGap gap = !transport.tempo       ? TransportGap::Tempo
                           : !transport.numerator ? TransportGap::Numerator
                           : !transport.denominator ? TransportGap::Denominator
                                                    : TransportGap::None;
  double tempo = 120.0;
  double numerator = 4.0;
  double denominator = 4.0;
  // All three values must be present; if any one is missing, all three keep the 4/4 at 120
  // fallback, even those the host did give.
  if (gap == TransportGap::None) {
    tempo = *transport.tempo;
    numerator = static_cast<double>(*transport.numerator);
    denominator = static_cast<double>(*transport.denominator);
  }
  // plugin.transport_gap holds the last seen gap, so the error is written only when the gap
  // changes to a missing value, not on each sample; a return to None rearms it. Without core_log
  // the state still updates.
  if (gap != plugin.transport_gap) {
    if (gap != TransportGap::None && plugin.core_log) {
      // The plug-in's kept logger, with this file and line like every record.
      MV_LOG_TO(*plugin.core_log, log::Level::error, "Could not get transport information: {}", gap_reason(gap));
    }
    plugin.transport_gap = gap;
  }

  // 2.-4. Morph position and morphed values.
  const float t = g.pmorph.smoothed_next();
  const std::int32_t left = g.snapl.modulated_value();
  const std::int32_t right = g.snapr.modulated_value();
  // Morphing needs the enable toggle and both slot numbers within 0..15, the checks that guard the
  // snapshot_groups index. Otherwise the live path is taken even with mrpen on.
  const bool morphing = g.mrpen.modulated_value() && left >= 0 && left <= 15 && right >= 0 && right <= 15;
  Morphed m{};
  // When not morphing, m stays zeroed; only the morphing branch below reads it.
  if (morphing) {
    m = morph(g, *plugin.morph_mask, *g.snapshot_groups[left], *g.snapshot_groups[right], t);
  }

  // 5. Every smoother advances exactly once per sample, morphing or not.
  const float bar_division = g.bardiv.smoothed_next();
  const float density = g.densty.smoothed_next();
  const float density_scatter = g.densca.smoothed_next();
  const auto amp = smoothed_range_pair(g.amp, g.amprng, g.ampon);
  const auto pan = smoothed_range_pair(g.pan, g.panrng, g.panon);
  const auto distance = smoothed_range_pair(g.distnc, g.disrng, g.dison);
  const auto rate = smoothed_range_pair(g.rate, g.ratrng, g.rateon);
  const auto dur_scale = smoothed_range_pair(g.dursca, g.dursmx, g.duron);
  const auto play_start = smoothed_range_pair(g.pstart, g.psrng, g.psron);
  const auto source = smoothed_range_pair(g.source, g.srcrng, g.srcon);
  const float attack = g.attack.smoothed_next();
  const float release = g.releas.smoothed_next();
  const float transpose = g.transp.smoothed_next();
  const float gain = g.gain.smoothed_next();

  // 6. Bar length and density.
  const double bar_seconds = numerator * ((60.0 / tempo) * (4.0 / denominator));
  const float per_bar = morphing ? m.bar_division : bar_division;
  // With tempo sync on, the bar division value is divided by the bar length, so 8 over a 2 s bar
  // gives 4.0. With it off, the density parameter or its morphed value is used directly.
  const float resolved_density = g.denstg.modulated_value()
                                     ? static_cast<float>(static_cast<double>(per_bar) / bar_seconds)
                                     : (morphing ? m.density : density);

  // 7.
  if (!plugin.engine) return;

  // 8.
  GrainSettings& s = plugin.engine->settings();
  const auto note = last_held_note(plugin.held_notes);
  // Transposition relative to note 60: a last held note of 67 adds 7 and 48 subtracts 12; with no
  // held note the offset is 0.
  const float note_offset = note ? static_cast<float>(static_cast<int>(*note) - 60) : 0.0f;
  s.density = resolved_density;
  if (morphing) {
    // Applies smoothed_range_pair's toggle rule to the morphed values, which are not smoothed: hi
    // is the range value only while the live toggle is on, else lo.
    auto pair = [](float lo, float hi, const framework::BoolParameter& toggle) {
      return std::make_pair(lo, toggle.modulated_value() ? hi : lo);
    };
    s.density_scatter = m.density_scatter;
    std::tie(s.amp_lo, s.amp_hi) = pair(m.amp, m.amp_rng, g.ampon);
    std::tie(s.pan_lo, s.pan_hi) = pair(m.pan, m.pan_rng, g.panon);
    std::tie(s.distance_lo, s.distance_hi) = pair(m.distance, m.distance_rng, g.dison);
    std::tie(s.rate_lo, s.rate_hi) = pair(m.rate, m.rate_rng, g.rateon);
    std::tie(s.dur_scale_lo, s.dur_scale_hi) = pair(m.dur_scale, m.dur_s_rng, g.duron);
    std::tie(s.play_start_lo, s.play_start_hi) = pair(m.play_start, m.play_s_rng, g.psron);
    std::tie(s.source_lo, s.source_hi) = pair(m.source, m.source_rng, g.srcon);
    s.attack = m.attack;
    s.release = m.release;
    s.quant = m.quant;
    s.transpose = m.transpose + note_offset;
    s.gain = m.gain;
    s.att_curve = m.att_curve;
    s.rel_curve = m.rel_curve;
  } else {
    s.density_scatter = density_scatter;
    std::tie(s.amp_lo, s.amp_hi) = amp;
    std::tie(s.pan_lo, s.pan_hi) = pan;
    std::tie(s.distance_lo, s.distance_hi) = distance;
    std::tie(s.rate_lo, s.rate_hi) = rate;
    std::tie(s.dur_scale_lo, s.dur_scale_hi) = dur_scale;
    std::tie(s.play_start_lo, s.play_start_hi) = play_start;
    std::tie(s.source_lo, s.source_hi) = source;
    s.attack = attack;
    s.release = release;
    // Quant is taken unsmoothed from the live parameter, as are the curves, which keep their low 8
    // bits.
    s.quant = static_cast<std::uint32_t>(g.quant.modulated_value());
    s.transpose = transpose + note_offset;
    s.gain = gain;
    s.att_curve = static_cast<std::uint8_t>(g.attcur.modulated_value() & 0xFF);
    s.rel_curve = static_cast<std::uint8_t>(g.relcur.modulated_value() & 0xFF);
  }
  // Both paths are clamped, so a morphed or modulated 1.0 becomes 0.99999 and -0.2 becomes 0.
  s.source_lo = clamp_source(s.source_lo);
  s.source_hi = clamp_source(s.source_hi);
  s.max_voices = static_cast<std::uint32_t>(g.mxvoizz.modulated_value());
  // Grains play only while at least one note is held and the on toggle is set; max_voices comes
  // from the live parameter in both paths.
  s.play = (plugin.held_notes.count > 0 && g.on.modulated_value()) ? 1 : 0;
}

}  // namespace morvane
