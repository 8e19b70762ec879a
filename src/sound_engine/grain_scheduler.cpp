/*
 * Decides, one output sample at a time, whether a grain starts and from which file, then scales
 * the node's mixed frame by the gain. tick calls due_grain, which handles stop and reset before
 * grain_is_due and choose_file. samples_since_grain_ and jitter_ carry the timing from one call to
 * the next.
 */
#include "sound_engine/grain_scheduler.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "grain_node/numeric.hpp"

namespace morvane {

GrainScheduler::GrainScheduler(GrainNode node, RandomGenerator rng, VoiceCounterHandle counter,
                               std::size_t file_count, float sample_rate)
    : node_(std::move(node)), rng_(rng), file_indices_(file_count),
      voice_counter_(std::move(counter)), file_count_(file_count), sample_rate_(sample_rate) {
  std::iota(file_indices_.begin(), file_indices_.end(), std::uint64_t{0});
}

bool GrainScheduler::grain_is_due(const GrainSettings& settings) {
  // A trigger, or a count zeroed by a stop or reset, starts a grain at once and restarts the count
  // at 1.
  if (settings.note_trigger || samples_since_grain_ == 0.0) {
    samples_since_grain_ = 1.0;
    return true;
  }
  const float period = 1.0f / settings.density;
  float due = jitter_ + period;
  const float floor = 2.0f / sample_rate_;
  // Example: density 10 at 48000 Hz with no jitter gives due = 0.1 s, so the grain fires when the
  // count reaches 4800. The floor keeps successive grains at least two samples apart.
  if (std::isnan(due) || due < floor) due = floor;
  if (samples_since_grain_ / static_cast<double>(sample_rate_) >= static_cast<double>(due)) {
    samples_since_grain_ = 1.0;
    const float u = rng_.next_float();
    const float t = period * settings.density_scatter;
    // The next interval shifts by t * (2u - 1) seconds, where t is the period scaled by
    // density_scatter.
    jitter_ = (t + t) * u - t;
    return true;
  }
  samples_since_grain_ += 1.0;
  return false;
}

std::uint64_t GrainScheduler::choose_file(const GrainSettings& settings) {
  if (file_indices_.empty()) return 0;
  const float lo = std::clamp(settings.source_lo, 0.0f, 0.99999f);
  const float hi = std::clamp(settings.source_hi, 0.0f, 0.99999f);
  const auto count = static_cast<float>(file_count_);
  // Example: with 4 files, source_lo 0.25 and source_hi 0.6 give positions 1 and 2; the clamp and
  // min keep positions below file_count_.
  const std::uint64_t lo_idx = std::min(saturating_u64(lo * count), file_count_ - 1);
  const std::uint64_t hi_idx = std::min(saturating_u64(hi * count), file_count_ - 1);
  if (lo_idx < hi_idx) return file_indices_[lo_idx + rng_.next_below(hi_idx - lo_idx + 1)];
  return file_indices_[lo_idx];
}

std::optional<std::uint64_t> GrainScheduler::due_grain(const GrainSettings& settings) {
  const bool stopped = settings.transport_stopped != 0;
  // Only the change from running to stopped clears voices, not every stopped sample.
  if ((stopped && !prev_transport_stopped_) || settings.reset_voices) {
    node_.clear_voices();
    samples_since_grain_ = 0.0;
  }
  prev_transport_stopped_ = stopped;
  if (!grain_is_due(settings)) return std::nullopt;
  return choose_file(settings);
}

void GrainScheduler::finish(const GrainSettings& settings, float* frame, std::size_t frame_size) {
  voice_counter_->store(static_cast<std::uint32_t>(node_.voice_count()), std::memory_order_relaxed);
  for (std::size_t c = 0; c < frame_size; ++c) {
    const float v = frame[c] * settings.gain;
    // Whatever the settings hold, the host never gets inf or NaN.
    frame[c] = std::isfinite(v) ? v : 0.0f;
  }
}

}  // namespace morvane
