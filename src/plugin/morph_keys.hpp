#pragma once
// The morph vocabulary: the 24 morphable quantities by key, with the label
// the settings window shows, their MorphMask bit (key k owns bit 2^k), the
// live parameter and the snapshot parameter suffix of each.
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plugin/top_level_parameters.hpp"

namespace morvane {

struct MorphKey {
  std::string_view key;
  std::string_view label;
  std::uint32_t bit;
  std::string_view live_id;  // the live parameter's id, from the parameter table
  AnyParamMember live;
  std::string_view snapshot_suffix;
};

// A key whose live parameter is named by its member; its id is looked up.
template <class P>
consteval MorphKey morph_key(std::string_view key, std::string_view label, std::uint32_t bit, ParamMember<P> live,
                             std::string_view snapshot_suffix) {
  return {key, label, bit, param_id(live), live, snapshot_suffix};
}

inline constexpr std::size_t morph_key_count = 24;

// A set of MorphKey bits (bits 0..23): the quantities excluded from morphing.
using MorphMask = std::uint32_t;

namespace morph_bits {
inline constexpr MorphMask DENSITY = 1u << 0;
inline constexpr MorphMask BAR_DIVISION = 1u << 1;
inline constexpr MorphMask DENSITY_SCATTER = 1u << 2;
inline constexpr MorphMask AMP = 1u << 3;
inline constexpr MorphMask AMP_RNG = 1u << 4;
inline constexpr MorphMask PAN = 1u << 5;
inline constexpr MorphMask PAN_RNG = 1u << 6;
inline constexpr MorphMask DISTANCE = 1u << 7;
inline constexpr MorphMask DISTANCE_RNG = 1u << 8;
inline constexpr MorphMask RATE = 1u << 9;
inline constexpr MorphMask RATE_RNG = 1u << 10;
inline constexpr MorphMask DUR_SCALE = 1u << 11;
inline constexpr MorphMask DUR_S_RNG = 1u << 12;
inline constexpr MorphMask PLAY_START = 1u << 13;
inline constexpr MorphMask PLAY_S_RNG = 1u << 14;
inline constexpr MorphMask ATTACK = 1u << 15;
inline constexpr MorphMask RELEASE = 1u << 16;
inline constexpr MorphMask ATT_CURVE = 1u << 17;
inline constexpr MorphMask REL_CURVE = 1u << 18;
inline constexpr MorphMask SOURCE = 1u << 19;
inline constexpr MorphMask SOURCE_RNG = 1u << 20;
inline constexpr MorphMask TRANSPOSE = 1u << 21;
inline constexpr MorphMask QUANT = 1u << 22;
inline constexpr MorphMask GAIN = 1u << 23;
}  // namespace morph_bits

inline constexpr std::array<MorphKey, morph_key_count> morph_keys = {
    morph_key("density", "Density", morph_bits::DENSITY, &GrainParams::densty, "dens"),
    morph_key("bar_division", "Bar Division", morph_bits::BAR_DIVISION, &GrainParams::bardiv, "brdv"),
    morph_key("density_scatter", "Density Scatter", morph_bits::DENSITY_SCATTER, &GrainParams::densca, "dnsc"),
    morph_key("amp", "Amplitude", morph_bits::AMP, &GrainParams::amp, "amp"),
    morph_key("amp_rng", "Amplitude Range", morph_bits::AMP_RNG, &GrainParams::amprng, "amrg"),
    morph_key("pan", "Pan", morph_bits::PAN, &GrainParams::pan, "pan"),
    morph_key("pan_rng", "Pan Range", morph_bits::PAN_RNG, &GrainParams::panrng, "pnrg"),
    morph_key("distance", "Distance", morph_bits::DISTANCE, &GrainParams::distnc, "dist"),
    morph_key("distance_rng", "Distance Range", morph_bits::DISTANCE_RNG, &GrainParams::disrng, "dsrg"),
    morph_key("rate", "Rate", morph_bits::RATE, &GrainParams::rate, "rate"),
    morph_key("rate_rng", "Rate Range", morph_bits::RATE_RNG, &GrainParams::ratrng, "rtrg"),
    morph_key("dur_scale", "Duration Scale", morph_bits::DUR_SCALE, &GrainParams::dursca, "dusc"),
    morph_key("dur_s_rng", "Duration Range", morph_bits::DUR_S_RNG, &GrainParams::dursmx, "durg"),
    morph_key("play_start", "Play Start", morph_bits::PLAY_START, &GrainParams::pstart, "plst"),
    morph_key("play_s_rng", "Play Start Range", morph_bits::PLAY_S_RNG, &GrainParams::psrng, "psrg"),
    morph_key("attack", "Attack", morph_bits::ATTACK, &GrainParams::attack, "attk"),
    morph_key("release", "Release", morph_bits::RELEASE, &GrainParams::releas, "rels"),
    morph_key("att_curve", "Attack Curve", morph_bits::ATT_CURVE, &GrainParams::attcur, "atcv"),
    morph_key("rel_curve", "Release Curve", morph_bits::REL_CURVE, &GrainParams::relcur, "rlcv"),
    morph_key("source", "Source", morph_bits::SOURCE, &GrainParams::source, "src"),
    morph_key("source_rng", "Source Range", morph_bits::SOURCE_RNG, &GrainParams::srcrng, "scrg"),
    morph_key("transpose", "Transpose", morph_bits::TRANSPOSE, &GrainParams::transp, "trns"),
    morph_key("quant", "Quantization", morph_bits::QUANT, &GrainParams::quant, "qnt"),
    morph_key("gain", "Gain", morph_bits::GAIN, &GrainParams::gain, "gain"),
};

// The bit of a morph key (exact, case-sensitive match), or nothing.
std::optional<MorphMask> morph_bit(std::string_view key);

// The 24 (key, label) pairs in key order; a new list on every call.
std::vector<std::pair<std::string, std::string>> morph_parameter_list();

// Morph keys the editor's morph leaves alone; membership means excluded.
using MorphExclusions = std::set<std::string, std::less<>>;

// The texts of a `morphex` text, whether or not they name a key; nothing when
// the text is not a JSON array of texts (only JSON white space around it).
// The plug-in and the editor both read the field through this one reader.
std::optional<MorphExclusions> morph_keys_from_json(std::string_view morphex);
// As the editor takes it: no exclusions when the text does not read.
MorphExclusions morph_exclusions_from_json(std::string_view morphex);

// The mask for a `morphex` text: the union of the bits of its texts (texts
// that name no key add nothing); nothing when the text is not a JSON array of
// texts, in which case the caller keeps its previous mask.
std::optional<MorphMask> morph_mask_from_json(std::string_view morphex);

// True when the index is above 15 or that slot's Snap Is Filled is off.
bool snapshot_is_empty(const GrainParams& params, std::size_t slot);

// The quant_latch rule for a morph position t: t >= 1 latches right (true),
// t <= 0 latches left (false), anything between (and NaN) keeps the side.
// Returns the side now in force.
bool update_quant_latch(std::atomic<bool>& latch, float t);

}  // namespace morvane
