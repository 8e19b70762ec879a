/*
 * Bodies of the parameter classes: each setter brings its input into range before the atomic
 * store, text reading trims first and then hands the text to the parameter's own parser or the
 * framework default, and the float smoother is driven from the modulated value rather than the
 * stored one.
 */
#include "framework/parameter.hpp"

#include <cmath>

#include "framework/default_value_text.hpp"
#include "utilities/text/ascii_case.hpp"
#include "utilities/text/unicode_trim.hpp"

namespace morvane::framework {
using text::equals_ignoring_ascii_case;

void Parameter::set_modulation(float offset) {
  // Storing 0 for NaN or infinity keeps modulated_value on its fast path and keeps a non-finite
  // offset out of the normalized sum.
  modulation_.store(std::isfinite(offset) ? offset : 0.0f, std::memory_order_relaxed);
}

float Parameter::modulated_normalized(float normalized) const {
  // E.g. a value at 0.8 with an offset of 0.3 gives 1.1, limited to 1.0, so modulation cannot push
  // past the range end.
  const float n = normalized + modulation();
  return n < 0.0f ? 0.0f : (n > 1.0f ? 1.0f : n);
}

// --- FloatParameter ----------------------------------------------------------

FloatParameter::FloatParameter(FloatParamConfig config)
    : TypedParameter(std::move(config.name), ParamKind::Float, config.flags),
      default_(config.default_value),
      range_(config.range),
      step_(config.step),
      value_to_text_(std::move(config.value_to_text)),
      text_to_value_(std::move(config.text_to_value)),
      value_(config.default_value),
      smoother_(config.smoothing, config.default_value) {}

float FloatParameter::preview_plain(float normalized) const {
  const float plain = range_.unnormalize(normalized);
  // The step applies in plain units after unnormalizing, so it snaps plain values, not normalized
  // positions.
  return step_ ? range_.snap_to_step(plain, *step_) : plain;
}

void FloatParameter::set_plain_value(float plain) {
  // NaN is replaced by the default rather than being clamped.
  const float v = std::isnan(plain) ? default_ : range_.clamp(plain);
  value_.store(v, std::memory_order_relaxed);
}

std::string FloatParameter::value_to_text(float plain) const {
  return value_to_text_ ? value_to_text_(plain) : default_float_text(plain, step_);
}

std::optional<float> FloatParameter::text_to_plain(std::string_view text) const {
  // Trimming happens before either parser runs, so a parameter's own parser never sees surrounding
  // white space.
  const std::string_view trimmed = text::trim_unicode_whitespace(text);
  auto value = text_to_value_ ? text_to_value_(trimmed) : default_float_reading(trimmed, unit());
  // NaN is refused even when it comes from the parameter's own parser.
  if (!value || std::isnan(*value)) return std::nullopt;
  return range_.clamp(*value);
}

void FloatParameter::update_smoother(float sample_rate, bool reset) {
  if (reset) {
    // Both branches use the modulated value, so the sound follows host modulation; the reset
    // branch jumps to it without a glide.
    smoother_.reset(modulated_value());
  } else {
    smoother_.set_target(sample_rate, modulated_value());
  }
}

// --- IntParameter ------------------------------------------------------------

IntParameter::IntParameter(IntParamConfig config)
    : TypedParameter(std::move(config.name), ParamKind::Int, config.flags),
      default_(config.default_value),
      range_(config.range),
      value_to_text_(std::move(config.value_to_text)),
      text_to_value_(std::move(config.text_to_value)),
      value_(config.default_value) {}

void IntParameter::set_plain_value(std::int32_t plain) {
  value_.store(range_.clamp(plain), std::memory_order_relaxed);
}

std::string IntParameter::value_to_text(std::int32_t plain) const {
  return value_to_text_ ? value_to_text_(plain) : std::to_string(plain);
}

std::optional<std::int32_t> IntParameter::text_to_plain(std::string_view text) const {
  const std::string_view trimmed = text::trim_unicode_whitespace(text);
  const auto value = text_to_value_ ? text_to_value_(trimmed) : default_int_reading(trimmed, unit());
  if (!value) return std::nullopt;
  return range_.clamp(*value);
}

// --- BoolParameter -----------------------------------------------------------

BoolParameter::BoolParameter(BoolParamConfig config)
    : TypedParameter(std::move(config.name), ParamKind::Bool, config.flags),
      default_(config.default_value),
      value_(config.default_value) {}

std::optional<bool> BoolParameter::text_to_plain(std::string_view text) {
  const std::string_view trimmed = text::trim_unicode_whitespace(text);
  // Any other text, such as "1" or "yes", reads as off rather than being refused.
  return equals_ignoring_ascii_case(trimmed, "on") || equals_ignoring_ascii_case(trimmed, "true");
}

}  // namespace morvane::framework
