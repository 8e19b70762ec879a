#pragma once
// A grain's attack / sustain / release envelope. The shape is sampled only at
// jittered points about `interval` apart (in the envelope's own time, which
// advances 1/44100 per output sample whatever the engine's rate) and the value
// moves linearly between points, so the curve costs one evaluation per point
// instead of one per sample.
#include <cstdint>

#include "utilities/general/curve_shape.hpp"

namespace morvane {

struct GrainEnvelope {
  double attack_time = 0.0;   // envelope time
  double sustain_time = 0.0;
  double release_time = 0.0;
  CurveShape att_curve = 1;
  CurveShape rel_curve = 1;
  double time = 0.0;           // envelope time of the next output sample
  double point_time = 0.0;     // start of the current segment
  double next_point_time = 0.0;
  std::uint64_t jitter_state = 0;
  double interval = 0.002;     // nominal point spacing, > 0
  double time_step = 1.0 / 44100.0;
  float point_value = 0.0f;
  float next_point_value = 0.0f;
  float value = 0.0f;          // value of the next output sample
  float slope = 0.0f;          // change of `value` per output sample
};

// Maps a 64-bit state to [0, 1) (SplitMix64 finalizer over a salted input).
double jitter_hash(std::uint64_t state);

// The envelope's shape at envelope time t; 0 outside the phases and at NaN.
double grain_envelope_value(const GrainEnvelope& envelope, double t);

GrainEnvelope create_envelope(double interval, double attack_time, double sustain_time,
                              double release_time, CurveShape att_curve, CurveShape rel_curve);

// The grains' envelope: interval 0.002.
GrainEnvelope new_grain_envelope(double attack_time, double sustain_time, double release_time,
                                 CurveShape att_curve, CurveShape rel_curve);

// Moves to the next segment; only tick_envelope calls it.
void next_envelope_segment(GrainEnvelope& envelope);

// The value for this output sample; advances by one output sample.
inline float tick_envelope(GrainEnvelope& envelope) {
  if (envelope.time >= envelope.next_point_time) next_envelope_segment(envelope);
  const float out = envelope.value;
  envelope.value += envelope.slope;
  envelope.time += envelope.time_step;
  return out;
}

}  // namespace morvane
