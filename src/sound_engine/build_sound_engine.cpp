/*
 * Builds a SoundEngine whose per-sample step is compiled for a fixed output-channel count. The
 * requested count is mapped to a supported one, and a GrainNode gets one voice slot per sample. A
 * GrainScheduler wraps that node, and a table of factory functions picks the EngineVariant<N>
 * whose step calls tick<N>. The seed source is called once for the node, once per sample in list
 * order, then once for the scheduler.
 */
#include <algorithm>
#include <utility>

#include "sound_engine/sound_engine.hpp"

namespace morvane {
namespace {

template <std::size_t N>
class EngineVariant final : public SoundEngine {
 public:
  EngineVariant(GrainScheduler scheduler, VoiceCounterHandle counter, std::size_t frame_size)
      : SoundEngine(std::move(scheduler), std::move(counter), frame_size) {}

  void step() override { scheduler_.tick<N>(settings_, frame_.data(), frame_.size()); }
};

using VariantMaker = std::unique_ptr<SoundEngine> (*)(GrainScheduler, VoiceCounterHandle,
                                                      std::size_t);

template <std::size_t N>
std::unique_ptr<SoundEngine> make_variant(GrainScheduler scheduler, VoiceCounterHandle counter,
                                          std::size_t frame_size) {
  return std::make_unique<EngineVariant<N>>(std::move(scheduler), std::move(counter), frame_size);
}

template <std::size_t... I>
constexpr std::array<VariantMaker, 32> small_variants(std::index_sequence<I...>) {
  return {&make_variant<I + 1>...};
}

VariantMaker variant_for(std::size_t n) {
  static constexpr auto small = small_variants(std::make_index_sequence<32>{});
  if (n >= 1 && n <= 32) return small[n - 1];
  switch (n) {
    case 40: return &make_variant<40>;
    case 48: return &make_variant<48>;
    case 56: return &make_variant<56>;
    case 64: return &make_variant<64>;
    // Kept in step with engine_variant_channels: every count that it turns into 2, including 0,
    // gets the two-channel maker here.
    default: return &make_variant<2>;
  }
}

}  // namespace

std::size_t engine_variant_channels(std::size_t channel_count) {
  if (channel_count >= 1 && channel_count <= 32) return channel_count;
  if (channel_count == 40 || channel_count == 48 || channel_count == 56 || channel_count == 64)
    return channel_count;
  return 2;
}

std::unique_ptr<SoundEngine> build_sound_engine(float sample_rate,
                                                std::vector<DecodedSampleHandle> samples,
                                                QuantGridsHandle grids, VoiceCounterHandle counter,
                                                std::size_t channel_count, const SeedSource& seeds) {
  const std::size_t n = engine_variant_channels(channel_count);
  GrainNode node(sample_rate, n, std::move(grids), RandomGenerator::from_seed(seeds()));
  // Taken before the loop, and counts every sample, including those replaced by empty ones, so the
  // scheduler chooses among all slots.
  const std::size_t file_count = samples.size();
  for (auto& sample : samples) {
    if (!sample) sample = std::make_shared<const DecodedSample>();  // plays silence
    RandomGenerator rng = RandomGenerator::from_seed(seeds());
    node.add_slot(VoiceFactory{rng, std::move(sample), sample_rate});
  }
  // counter is copied into the scheduler here and moved into the engine below, so both share one
  // VoiceCounter.
  GrainScheduler scheduler(std::move(node), RandomGenerator::from_seed(seeds()), counter,
                           file_count, sample_rate);
  // A frame of its own length for the requested count, never shorter than
  // what the variant writes.
  const std::size_t frame_size = std::max(channel_count, n);
  // Example: 36 channels runs the two-channel variant with a 36-float frame whose entries from the
  // third on stay 0. A count of 0 also gives n = 2, with a 2-float frame.
  return variant_for(n)(std::move(scheduler), std::move(counter), frame_size);
}

std::unique_ptr<SoundEngine> build_sound_engine(float sample_rate,
                                                std::vector<DecodedSampleHandle> samples,
                                                QuantGridsHandle grids, VoiceCounterHandle counter,
                                                std::size_t channel_count) {
  return build_sound_engine(sample_rate, std::move(samples), std::move(grids), std::move(counter),
                            channel_count, SeedSource(&platform::system_random_seed));
}

}  // namespace morvane
