#include "framework/int_range.hpp"

#include "utilities/text/float_rounding.hpp"

namespace morvane::framework {

float IntRange::normalize(std::int32_t plain) const {
  // 64-bit difference: a value at the far end of the 32-bit range must not wrap.
  const float n = static_cast<float>(static_cast<std::int64_t>(plain) - min) /
                  static_cast<float>(static_cast<std::int64_t>(max) - min);
  return n < 0.0f ? 0.0f : (n > 1.0f ? 1.0f : n);
}

std::int32_t IntRange::unnormalize(float normalized) const {
  float n = normalized < 0.0f ? 0.0f : (normalized > 1.0f ? 1.0f : normalized);
  return text::round_to_i32(n * static_cast<float>(max - min)) + min;
}

}  // namespace morvane::framework
