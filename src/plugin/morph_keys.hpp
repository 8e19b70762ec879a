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

namespace morvane {

class GrainParams;

struct MorphKey {
  std::string_view key;
  std::string_view label;
  std::uint32_t bit;
  std::string_view live_id;
  std::string_view snapshot_suffix;
};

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

inline constexpr std::array<MorphKey, morph_key_count> morph_keys = {{
    {"density", "Density", morph_bits::DENSITY, "densty", "dens"},
    {"bar_division", "Bar Division", morph_bits::BAR_DIVISION, "bardiv", "brdv"},
    {"density_scatter", "Density Scatter", morph_bits::DENSITY_SCATTER, "densca", "dnsc"},
    {"amp", "Amplitude", morph_bits::AMP, "amp", "amp"},
    {"amp_rng", "Amplitude Range", morph_bits::AMP_RNG, "amprng", "amrg"},
    {"pan", "Pan", morph_bits::PAN, "pan", "pan"},
    {"pan_rng", "Pan Range", morph_bits::PAN_RNG, "panrng", "pnrg"},
    {"distance", "Distance", morph_bits::DISTANCE, "distnc", "dist"},
    {"distance_rng", "Distance Range", morph_bits::DISTANCE_RNG, "disrng", "dsrg"},
    {"rate", "Rate", morph_bits::RATE, "rate", "rate"},
    {"rate_rng", "Rate Range", morph_bits::RATE_RNG, "ratrng", "rtrg"},
    {"dur_scale", "Duration Scale", morph_bits::DUR_SCALE, "dursca", "dusc"},
    {"dur_s_rng", "Duration Range", morph_bits::DUR_S_RNG, "dursmx", "durg"},
    {"play_start", "Play Start", morph_bits::PLAY_START, "pstart", "plst"},
    {"play_s_rng", "Play Start Range", morph_bits::PLAY_S_RNG, "psrng", "psrg"},
    {"attack", "Attack", morph_bits::ATTACK, "attack", "attk"},
    {"release", "Release", morph_bits::RELEASE, "releas", "rels"},
    {"att_curve", "Attack Curve", morph_bits::ATT_CURVE, "attcur", "atcv"},
    {"rel_curve", "Release Curve", morph_bits::REL_CURVE, "relcur", "rlcv"},
    {"source", "Source", morph_bits::SOURCE, "source", "src"},
    {"source_rng", "Source Range", morph_bits::SOURCE_RNG, "srcrng", "scrg"},
    {"transpose", "Transpose", morph_bits::TRANSPOSE, "transp", "trns"},
    {"quant", "Quantization", morph_bits::QUANT, "quant", "qnt"},
    {"gain", "Gain", morph_bits::GAIN, "gain", "gain"},
}};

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
