/*
 * Starts grains on the engine's voice pool. add_slot records each file's frame count and length in
 * seconds. add_event_to_play refuses grains at the voice limit or for unknown slots. Otherwise it
 * draws a start, a duration scale and a pitch offset, turns the offset into a playback ratio and a
 * pitch-scaled duration, and pushes the voice that make_voice builds.
 */
#include "grain_node/grain_node.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "grain_node/numeric.hpp"
#include "base/logging.hpp"

namespace morvane {
namespace {

constexpr const char* log_target = "morvane::grain_node";

// Beyond this a grain would need hundreds of filter steps per output sample
// (and soon inf and NaN); custom grids may hold any offset.
constexpr float max_total_offset = 96.0f;

}  // namespace

GrainNode::GrainNode(float sample_rate, std::size_t channels, QuantGridsHandle grids,
                     RandomGenerator rng)
    : rng_(rng), voices_(channels), voice_out_(lane_capacity, 0.0f), pool_out_(voice_capacity, 0.0f), grids_(std::move(grids)),
      sample_rate_(sample_rate), sample_period_(1.0f / sample_rate) {
  slots_.reserve(2000);
}

void GrainNode::add_slot(VoiceFactory factory) {
  const std::uint64_t length = factory.sample->length;
  const auto duration =
      static_cast<float>(static_cast<double>(length) / factory.sample->sample_rate);
  slots_.push_back(SampleSlot{std::move(factory), length, duration});
}

// Example: grid {-12, -7, 0, 7, 12} and rates -5.5..3.2 give lo = -5 and hi = 3. Here first = 1
// and last = 3, so the candidates are -7, 0 and 7. first only takes indices the loop reaches
// before last is set, so first <= last always holds. Ranges beyond either end keep 0 or size - 1.
GridCandidates grid_candidates(const SemitoneGrid& grid, float rate_lo, float rate_hi) {
  const std::int32_t lo = saturating_i32(rate_lo);
  const std::int32_t hi = saturating_i32(rate_hi);
  GridCandidates c{0, grid.size() - 1};
  for (std::size_t j = 0; j < grid.size(); ++j) {
    if (grid[j] <= lo) c.first = j;
    if (grid[j] >= hi) {
      c.last = j;
      break;
    }
  }
  return c;
}

float GrainNode::pitch_offset(const GrainSettings& settings) {
  if (settings.quant == 1) return rng_.next_in_range(settings.rate_lo, settings.rate_hi);
  const SemitoneGrid& grid = grids_->for_quant(settings.quant);
  if (grid.empty()) return 0.0f;
  const GridCandidates c = grid_candidates(grid, settings.rate_lo, settings.rate_hi);
  // first <= last makes the count passed here at least 1.
  const std::uint64_t pick = rng_.next_below(c.last - c.first + 1);
  return static_cast<float>(grid[c.first + pick]);
}

void GrainNode::add_event_to_play(std::uint64_t unit_index, const GrainSettings& settings) {
  const std::uint32_t limit =
      std::min<std::uint32_t>(static_cast<std::uint32_t>(voice_capacity), settings.max_voices);
  if (voices_.size() >= limit) {
    // before is the count prior to this drop, so the first drop always logs and after that only
    // every hundredth (100, 200, ...).
    const std::uint64_t before = dropped_grains_++;
    if (before == 0 || dropped_grains_ % 100 == 0) {
      const char* reason = settings.max_voices < voice_capacity ? "max voices limit" : "event buffer full";
      MV_LOG_WARN(log_target, "Grain dropped: {} (limit {}), {} dropped total", reason, limit,
                  dropped_grains_);
    }
    return;
  }
  // This check follows the limit check, so at a full pool a bad index is counted as a dropped
  // grain rather than logged as an error.
  if (unit_index >= slots_.size()) {
    MV_LOG_ERROR(log_target, "add_event_to_play: unit_index {} out of bounds (inputs len: {})",
                 unit_index, slots_.size());
    return;
  }
  SampleSlot& slot = slots_[unit_index];
  const float u_start = rng_.next_float();
  const float u_duration = rng_.next_float();
  float offset = pitch_offset(settings) + settings.transpose;
  offset = std::clamp(offset, -max_total_offset, max_total_offset);  // NaN stays NaN
  // Twelve semitones per octave: +12 gives ratio 2 and -12 gives 0.5.
  const float ratio = std::exp2(offset / 12.0f);
  const float scale =
      settings.dur_scale_lo + (settings.dur_scale_hi - settings.dur_scale_lo) * u_duration;
  // A faster grain plays proportionally shorter: a 2 s slot, scale 0.5 and ratio 2 give 0.5 s.
  float duration = (1.0f / ratio) * (slot.duration * scale);
  // A NaN duration would never end the voice.
  if (std::isnan(duration)) duration = 0.0f;
  const float start_fraction =
      settings.play_start_lo + (settings.play_start_hi - settings.play_start_lo) * u_start;
  const float start = start_fraction * static_cast<float>(slot.length);

  GrainVoice voice = make_voice(slot.factory, settings, start, duration, ratio, channels());
  voice.duration = duration;
  voice.elapsed = 0.0f;
  voice.active = 1;
  voices_.push(voice);
}

}  // namespace morvane
