/*
 * Turns parameter values into display texts and reads entered texts back into values: envelope
 * curve names, pitch-quant mode names, snapshot slot numbers, rounded decimals, gain in decibels
 * and snapshot values. Each reader pairs with a writer here, so a text a writer produced reads
 * back through its partner. Readers give no value only when the text cannot be read as a name or
 * number, and they leave range checks to the framework.
 */
#include "plugin/value_texts.hpp"

#include <cmath>
#include <limits>

#include "sound_engine/pitch_quant.hpp"
#include "utilities/general/curve_shape.hpp"
#include "utilities/text/ascii_case.hpp"
#include "utilities/text/float_rounding.hpp"
#include "utilities/text/number_reading.hpp"
#include "utilities/text/shortest_digits.hpp"
#include "utilities/text/unicode_trim.hpp"

namespace morvane {
namespace {

constexpr float minus_infinity_gain = 0.00001f;  // -100 dB
// The decibel floor: parse_gain_db maps this many decibels or fewer to a gain of 0.
constexpr float minus_infinity_db = -100.0f;

// A display name among 1..last, else a decimal integer.
template <class NameOf>
std::optional<std::int32_t> parse_name_or_number(std::string_view text, std::int32_t last, NameOf name_of) {
  // Names are tried in ascending order, so the first name that matches wins; an out-of-range
  // number is still returned, for the framework to bring into range.
  const std::string_view trimmed = text::trim_unicode_whitespace(text);
  for (std::int32_t n = 1; n <= last; ++n) {
    if (name_of(n) == trimmed) return n;
  }
  return text::parse_i32(trimmed);
}

std::int32_t saturating_add(std::int32_t a, std::int32_t b) {
  // Summing in 64 bits cannot overflow; e.g. parse_left_slot("-2147483648") would need int32 min -
  // 1, which clamps to min and stays out of range.
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

// Fixed decimals of a value already rounded to that many places; a zero of
// either sign shows without a sign.
std::string fixed_without_negative_zero(float value, int decimals) {
  // -0.0f compares equal to 0.0f, so this stores a positive zero and the text gets no minus sign.
  if (value == 0.0f) value = 0.0f;
  return text::fixed_decimals(value, decimals);
}

}  // namespace

std::string curve_name(std::int32_t value) {
  if (value < curve_shape_min || value > curve_shape_max) return "Error";
  // The value minus 1 indexes the name table, so value 1 is its first entry.
  return std::string(curve_shape_names[static_cast<std::size_t>(value - 1)]);
}

std::optional<std::int32_t> parse_curve(std::string_view text) {
  return parse_name_or_number(text, curve_shape_max, curve_name);
}

std::string quant_mode_text(std::int32_t value) {
  // Values 2..11 become modes 1..10; 1 and everything else show the None name.
  const auto mode = value >= 2 && value <= 11 ? static_cast<PitchQuant>(value - 1) : PitchQuant::None;
  return std::string(pitch_quant_name(mode));
}

std::optional<std::int32_t> parse_quant_mode(std::string_view text) {
  // n = 1 gives the None name, so typing that name reads back as 1.
  return parse_name_or_number(text, static_cast<std::int32_t>(pitch_quant_count), quant_mode_text);
}

std::string left_slot_text(std::int32_t value) {
  // Widened to 64 bits so value int32 max still gives its number instead of overflowing.
  return std::to_string(static_cast<std::int64_t>(value) + 1);
}

std::string right_slot_text(std::int32_t value) {
  // Right values 8..15 show as 1..8, e.g. 8 gives "1".
  return std::to_string(static_cast<std::int64_t>(value) - 7);
}

std::optional<std::int32_t> parse_left_slot(std::string_view text) {
  const auto n = text::parse_i32(text::trim_unicode_whitespace(text));
  if (!n) return std::nullopt;
  return saturating_add(*n, -1);
}

std::optional<std::int32_t> parse_right_slot(std::string_view text) {
  const auto n = text::parse_i32(text::trim_unicode_whitespace(text));
  if (!n) return std::nullopt;
  return saturating_add(*n, 7);
}

std::function<std::string(float)> rounded_value_text(std::uint16_t decimals) {
  return [decimals](float value) {
    const float factor = std::pow(10.0f, static_cast<float>(decimals));
    // With decimals 2, -0.004 scales to -0.4 and rounds to a zero that may carry a minus sign; the
    // helper below prints it as "0.00".
    const float rounded = text::round_half_away(value * factor) / factor;
    return fixed_without_negative_zero(rounded, decimals);
  };
}

std::string gain_db_text(float gain) {
  if (gain < minus_infinity_gain) return "-inf";
  const float db = std::log10(std::fmax(gain, minus_infinity_gain)) * 20.0f;
  // A small negative decibel value such as -0.004 would print as "-0.00", so anything that rounds
  // to zero prints "0.00".
  if (text::round_half_away(db * 100.0f) == 0.0f) return "0.00";
  return text::fixed_decimals(db, 2);
}

std::optional<float> parse_gain_db(std::string_view text) {
  while (!text.empty()) {
    const char c = text::ascii_lower(text.back());
    // Trailing blanks and the letters d, b, f and s are removed in any order, so "-4 dB" reads as
    // -4 and "-inf" becomes "-in".
    if (c != ' ' && c != 'd' && c != 'b' && c != 'f' && c != 's') break;
    text.remove_suffix(1);
  }
  if (text::equals_ignoring_ascii_case(text, "-in")) return 0.0f;
  const auto db = text::parse_f32(text);
  if (!db) return std::nullopt;
  // E.g. -6 dB gives 10^-0.3, about 0.501.
  return *db > minus_infinity_db ? std::pow(10.0f, *db * 0.05f) : 0.0f;
}

std::string snapshot_value_text(float value) {
  if (text::round_half_away(value * 1000.0f) == 0.0f) return "0.000";
  return text::fixed_decimals(value, 3);
}

}  // namespace morvane
