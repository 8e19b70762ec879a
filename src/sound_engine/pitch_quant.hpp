/*
 * Lists the pitch quantization modes and gives each its display name.
 */
#pragma once
// Pitch quantization modes. The Pitch Quant parameter stores index + 1.
#include <array>
#include <cstdint>
#include <string_view>

namespace morvane {

enum class PitchQuant : std::uint8_t {
  None = 0, Major, Minor, Cstm1, Cstm2, Cstm3, Cstm4, Cstm5, Cstm6, Cstm7, Cstm8
};

inline constexpr std::size_t pitch_quant_count = 11;

inline constexpr std::array<std::string_view, pitch_quant_count> pitch_quant_names = {
    "None", "Major", "Minor", "Cstm 1", "Cstm 2", "Cstm 3",
    "Cstm 4", "Cstm 5", "Cstm 6", "Cstm 7", "Cstm 8"};

inline constexpr std::string_view pitch_quant_name(PitchQuant q) {
  auto i = static_cast<std::size_t>(q);
  // Values beyond the eleven listed modes show as "None" instead of indexing past the array.
  return i < pitch_quant_count ? pitch_quant_names[i] : pitch_quant_names[0];
}

}  // namespace morvane
