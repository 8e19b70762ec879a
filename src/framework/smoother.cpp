/*
 * Moves a float value towards a target by one step per call. set_target derives a step count from
 * the style's time and the sample rate, and from the current value a per-step increment (Linear)
 * or ratio (Logarithmic). next applies one step and lands on the target at the last one; reset
 * jumps with no glide.
 */
#include "framework/smoother.hpp"

#include <cmath>

#include "utilities/text/float_rounding.hpp"

namespace morvane::framework {

std::uint32_t SmoothingStyle::step_count(float sample_rate) const {
  // None takes one step, so the next call to next returns the target; otherwise, for example,
  // 48000 Hz and 10 ms round to 480 steps.
  if (kind == Kind::None) return 1;
  return text::saturating_to_u32(text::round_half_away(sample_rate * time_ms / 1000.0f));
}

Smoother::Smoother(SmoothingStyle style, float initial)
    : style_(style), current_(initial), target_(initial) {}

void Smoother::set_target(float sample_rate, float target) {
  target_.store(target, std::memory_order_relaxed);
  // The count is kept signed; counts beyond 2^31 wrap negative and then
  // mean "no steps", like a count of zero.
  const auto steps = static_cast<std::int32_t>(style_.step_count(sample_rate));
  steps_left_.store(steps, std::memory_order_relaxed);
  const float current = current_.load(std::memory_order_relaxed);
  float step = 0.0f;
  // With zero or fewer steps the step stays 0.0, and next returns the target at once.
  if (steps > 0) {
    switch (style_.kind) {
      case SmoothingStyle::Kind::None:
        break;
      case SmoothingStyle::Kind::Linear:
        // For example current 0, target 1 and 4 steps give a step of 0.25.
        step = (target - current) / static_cast<float>(steps);
        break;
      case SmoothingStyle::Kind::Logarithmic:
        // The step is a ratio: current 1, target 8 and 3 steps give 2, so next yields 2, 4 and
        // then exactly 8.
        step = static_cast<float>(std::pow(static_cast<double>(target) / static_cast<double>(current),
                                           1.0 / static_cast<double>(steps)));
        break;
    }
  }
  step_.store(step, std::memory_order_relaxed);
}

void Smoother::reset(float value) {
  target_.store(value, std::memory_order_relaxed);
  current_.store(value, std::memory_order_relaxed);
  steps_left_.store(0, std::memory_order_relaxed);
}

float Smoother::next() {
  const float target = target_.load(std::memory_order_relaxed);
  if (steps_left_.load(std::memory_order_relaxed) <= 0) return target;
  const float current = current_.load(std::memory_order_relaxed);
  const std::int32_t old_steps = steps_left_.fetch_sub(1, std::memory_order_relaxed);
  float next_value;
  // The last step takes the target itself, so rounding in repeated adds or products cannot leave
  // the value short of it.
  if (old_steps == 1) {
    steps_left_.store(0, std::memory_order_relaxed);
    next_value = target;
  } else {
    const float step = step_.load(std::memory_order_relaxed);
    switch (style_.kind) {
      case SmoothingStyle::Kind::Linear:
        next_value = current + step;
        break;
      case SmoothingStyle::Kind::Logarithmic:
        next_value = current * step;
        break;
      case SmoothingStyle::Kind::None:
      default:
        next_value = target;
        break;
    }
  }
  current_.store(next_value, std::memory_order_relaxed);
  return next_value;
}

}  // namespace morvane::framework
