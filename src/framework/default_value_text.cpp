/*
 * Turns parameter values into display text and entered text back into values, removing the unit
 * suffix before parsing and letting a step, when given, decide the decimals shown.
 */
#include "framework/default_value_text.hpp"

#include <cmath>

#include "framework/float_range.hpp"
#include "utilities/text/float_rounding.hpp"
#include "utilities/text/number_reading.hpp"
#include "utilities/text/shortest_digits.hpp"

namespace morvane::framework {
namespace {

std::string_view without_unit(std::string_view text, std::string_view unit) {
  // An empty unit would match every suffix without shortening the text, so the loop below would
  // never end.
  if (unit.empty()) return text;
  while (text.size() >= unit.size() && text.substr(text.size() - unit.size()) == unit) {
    text.remove_suffix(unit.size());
  }
  return text;
}

}  // namespace

int decimals_for_step(float step) {
  constexpr float scale = 1'000'000.0f;
  const float rounded = text::round_half_away(step * scale) / scale;
  float power = 1.0f;
  for (int d = 0; d < 6; ++d) {
    // A step of 1 or more returns 0 on the first pass.
    if (rounded * power >= 1.0f) return d;
    power *= 10.0f;
  }
  return 0;
}

std::string default_float_text(float value, std::optional<float> step) {
  // Snapped first, so a value between two steps shows the step it would
  // land on (0.125 with step 0.01 is 0.13, not the exact tie's even 0.12).
  if (step) return text::fixed_decimals(round_to_step(value, *step), decimals_for_step(*step));
  return text::display_f32(value);
}

std::optional<float> default_float_reading(std::string_view text, std::string_view unit) {
  const auto value = text::parse_f32(without_unit(text, unit));
  // Only NaN is refused; infinities pass through.
  if (!value || std::isnan(*value)) return std::nullopt;
  return value;
}

std::optional<std::int32_t> default_int_reading(std::string_view text, std::string_view unit) {
  return text::parse_i32(without_unit(text, unit));
}

}  // namespace morvane::framework
