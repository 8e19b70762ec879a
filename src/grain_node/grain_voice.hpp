#pragma once
// One sounding grain as its file's voice factory builds it: gain and ladder
// low-pass set by the grain's distance, an envelope fitted to its duration and
// pan gains over the engine's N output channels. The pool (VoicePool) copies
// it into its per-field arrays, where the signal chain runs.
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine_types/grain_settings.hpp"
#include "engine_types/random_generator.hpp"
#include "grain_node/grain_envelope.hpp"
#include "utilities/audio_loading/decoded_sample.hpp"

namespace morvane {

inline constexpr std::size_t max_output_channels = 64;

struct SamplePlayer {
  DecodedSampleHandle sample;
  std::size_t channel = 0;
  std::uint64_t position = 0;   // next frame to read
  std::uint64_t end_frame = 0;  // reading stops here; silence afterwards
};

// Four-stage ladder low-pass, all in 64-bit float.
struct LadderFilter {
  double q = 0.0;
  double cutoff = 0.0;
  double sample_rate = 0.0;
  double feedback = 0.0;
  double p = 0.0;
  double k = 0.0;
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  double px = 0.0, ps0 = 0.0, ps1 = 0.0, ps2 = 0.0;
};

// Derives feedback, p and k from the resonance and cutoff. They depend on
// nothing else, so doing it once per voice gives the per-sample result.
void set_ladder_coefficients(LadderFilter& ladder, float resonance, float cutoff_hz);

struct GrainVoice {
  float voice_gain = 0.0f;
  SamplePlayer player;
  float cutoff_hz = 20000.0f;
  float resonance = 0.0f;
  LadderFilter ladder;
  double read_position = 1.0;
  std::uint64_t written = 0;
  float rate_ratio = 1.0f;
  GrainEnvelope envelope;
  std::array<float, max_output_channels> pan_gains{};  // first N entries used
  float duration = 0.0f;
  float elapsed = 0.0f;
  std::uint8_t active = 0;
};

// Builds the voices of one loaded file, with that file's own generator.
struct VoiceFactory {
  RandomGenerator rng;
  DecodedSampleHandle sample;
  float sample_rate = 48000.0f;
};

// Equal-power pan gains of position p (-1 first channel .. +1 last) over N
// channels into gains[0..N-1].
void compute_pan_gains(float p, std::size_t channels, float* gains);

// Builds a voice (all but duration, elapsed and active, which the caller
// sets). Advances the factory's generator by exactly three draws.
GrainVoice make_voice(VoiceFactory& factory, const GrainSettings& settings, float start_frame,
                      float duration, float rate_ratio, std::size_t channels);

}  // namespace morvane
