#pragma once
// Texts that show parameter values as words or shifted numbers, and their
// readers. Readers take the entered text (the framework has trimmed it) and
// give no value when it cannot be read; the framework brings a value that
// reads into the parameter's range.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// Envelope curves 1..10 by name ("Linear" .. "Down Arc"); "Error" otherwise.
std::string curve_name(std::int32_t value);
// A curve name (exact, letter case included) or a decimal integer.
std::optional<std::int32_t> parse_curve(std::string_view text);

// Pitch Quant 1..11 as the mode name ("None", "Major", ..., "Cstm 8"); any
// other value shows "None".
std::string quant_mode_text(std::int32_t value);
// A mode name (exact) or a decimal integer; "None" gives 1.
std::optional<std::int32_t> parse_quant_mode(std::string_view text);

// Snapshot selectors shown as slot numbers 1..8: left = value + 1,
// right = value - 7.
std::string left_slot_text(std::int32_t value);
std::string right_slot_text(std::int32_t value);
// Slot number back to the value (saturating, so extremes stay out of range).
std::optional<std::int32_t> parse_left_slot(std::string_view text);
std::optional<std::int32_t> parse_right_slot(std::string_view text);

// The value rounded to `decimals` places (halves away from zero, in 32 bits)
// and printed with exactly that many; never "-0.00".
std::function<std::string(float)> rounded_value_text(std::uint16_t decimals);

// Gain as decibels with two decimals and no unit ("-4.00"); "-inf" below
// 0.00001.
std::string gain_db_text(float gain);
// Decibels back to a gain: trailing blanks and the letters of "dB"/"dBFS"
// are dropped; "-inf" (any case) gives 0; -100 dB or less gives 0.
std::optional<float> parse_gain_db(std::string_view text);

// Snapshot values: three decimals, never "-0.000".
std::string snapshot_value_text(float value);

}  // namespace morvane
