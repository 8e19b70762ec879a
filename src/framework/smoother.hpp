#pragma once
// Per-sample smoothing of a float parameter towards its latest value.
//
// Threads: `set_target` and `reset` run wherever a value is set (host main
// thread, audio thread for automation, editor); `next` runs on the audio
// thread only. Every field is an atomic, so nothing locks and nothing
// allocates; a retarget racing with a step simply wins or loses as a whole
// step.
#include <atomic>
#include <cstdint>

namespace morvane::framework {

struct SmoothingStyle {
  enum class Kind { None, Linear, Logarithmic };
  Kind kind = Kind::None;
  float time_ms = 0.0f;

  static constexpr SmoothingStyle none() { return {Kind::None, 0.0f}; }
  static constexpr SmoothingStyle linear(float ms) { return {Kind::Linear, ms}; }
  static constexpr SmoothingStyle logarithmic(float ms) { return {Kind::Logarithmic, ms}; }

  // round(sample_rate * time / 1000), saturated to 0..2^32-1 (1 for None).
  std::uint32_t step_count(float sample_rate) const;
};

class Smoother {
 public:
  explicit Smoother(SmoothingStyle style, float initial = 0.0f);

  SmoothingStyle style() const { return style_; }

  // Start moving from the current smoothed value to `target`.
  void set_target(float sample_rate, float target);
  // Jump to `value`: no steps left, no glide.
  void reset(float value);
  // One step (audio thread): the new smoothed value; lands exactly on the
  // target at the last step; with no steps left, the target.
  float next();

  float target() const { return target_.load(std::memory_order_relaxed); }
  float current() const { return current_.load(std::memory_order_relaxed); }
  std::int32_t steps_left() const { return steps_left_.load(std::memory_order_relaxed); }
  bool is_smoothing() const { return steps_left() > 0; }

 private:
  SmoothingStyle style_;
  std::atomic<std::int32_t> steps_left_{0};
  std::atomic<float> step_{0.0f};
  std::atomic<float> current_;
  std::atomic<float> target_;
};

}  // namespace morvane::framework
