#pragma once
// Shared helpers for the engine tests: fixed seeds, synthetic samples and
// settings that play.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "sound_engine/sound_engine.hpp"

namespace morvane::testing {

// Deterministic seeds: generator k of a build gets SplitMix64 bytes of
// (base, k), so fixed-seed engines are reproducible.
inline SeedSource fixed_seeds(std::uint64_t base) {
  auto counter = std::make_shared<std::uint64_t>(base * 0x100000001B3ull);
  return [counter]() {
    platform::SeedBytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
      std::uint64_t z = (*counter += 0x9E3779B97F4A7C15ull);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      z ^= z >> 31;
      for (std::size_t b = 0; b < 8; ++b) bytes[i + b] = static_cast<std::uint8_t>(z >> (8 * b));
    }
    return bytes;
  };
}

inline DecodedSampleHandle make_sample(std::vector<float> frames, double rate) {
  auto s = std::make_shared<DecodedSample>();
  s->length = frames.size();
  s->sample_rate = rate;
  s->channels.push_back(std::move(frames));
  return s;
}

inline DecodedSampleHandle constant_sample(std::size_t length, float value, double rate) {
  return make_sample(std::vector<float>(length, value), rate);
}

// A decaying chirp plus deterministic noise: broadband material for goldens.
inline DecodedSampleHandle synth_sample(std::size_t length, double rate, std::uint32_t seed) {
  std::vector<float> frames(length);
  std::uint32_t state = seed;
  for (std::size_t i = 0; i < length; ++i) {
    state = state * 1664525u + 1013904223u;
    const double t = static_cast<double>(i) / rate;
    const double noise = static_cast<double>(state >> 8) / 16777216.0 - 0.5;
    frames[i] = static_cast<float>(0.6 * std::sin(2.0 * 3.141592653589793 * (220.0 + 400.0 * t) * t) +
                                   0.2 * noise);
  }
  return make_sample(std::move(frames), rate);
}

inline QuantGridsHandle default_grids() {
  return std::make_shared<const QuantGrids>(default_quant_grids());
}

// Settings as the plug-in resolves them for a held note with wide ranges.
inline GrainSettings playing_settings() {
  GrainSettings s;
  s.density = 200.0f;
  s.density_scatter = 0.5f;
  s.amp_lo = 0.2f;
  s.amp_hi = 0.9f;
  s.pan_lo = -1.0f;
  s.pan_hi = 1.0f;
  s.distance_lo = 0.5f;
  s.distance_hi = 12.0f;
  s.rate_lo = -12.0f;
  s.rate_hi = 12.0f;
  s.dur_scale_lo = 0.05f;
  s.dur_scale_hi = 0.3f;
  s.play_start_lo = 0.0f;
  s.play_start_hi = 0.8f;
  s.attack = 0.01f;
  s.release = 0.05f;
  s.source_lo = 0.0f;
  s.source_hi = 0.99999f;
  s.quant = 1;
  s.transpose = 0.0f;
  s.gain = 1.0f;
  s.max_voices = 500;
  s.att_curve = 3;
  s.rel_curve = 6;
  s.play = 1;
  return s;
}

}  // namespace morvane::testing
