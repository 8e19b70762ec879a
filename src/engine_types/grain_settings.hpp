#pragma once
// The per-sample record through which the plug-in core steers the engine.
// Written before every engine step, read-only inside it.
#include <cstdint>

namespace morvane {

struct GrainSettings {
  float density = 1.0f;           // grains per second
  float density_scatter = 0.0f;   // grain periods
  float amp_lo = 1.0f;
  float amp_hi = 0.0f;
  float pan_lo = 0.0f;
  float pan_hi = 0.0f;
  float distance_lo = 0.000001f;  // metres
  float distance_hi = 0.000001f;
  float rate_lo = 0.0f;           // semitones
  float rate_hi = 0.0f;
  float dur_scale_lo = 1.0f;
  float dur_scale_hi = 1.0f;
  float play_start_lo = 0.0f;     // fraction of the file
  float play_start_hi = 0.0f;
  float attack = 0.001f;          // seconds
  float release = 0.001f;         // seconds
  float source_lo = 0.0f;         // fraction of the file list
  float source_hi = 1.0f;
  std::uint32_t quant = 0;        // PitchQuant index + 1
  float transpose = 0.0f;         // semitones
  float gain = 1.0f;              // linear
  std::uint32_t max_voices = 64;
  std::uint8_t att_curve = 5;     // CurveShape
  std::uint8_t rel_curve = 5;
  std::uint8_t play = 0;
  std::uint8_t transport_stopped = 0;
  std::uint8_t note_trigger = 0;
  std::uint8_t reset_voices = 0;
};

}  // namespace morvane
