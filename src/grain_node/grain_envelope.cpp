/*
 * Evaluates a grain's attack, sustain and release shape and plays it as a chain of straight
 * segments. create_envelope sets both point values to the shape at time 0 and leaves both point
 * times at 0. Because of that, the first tick_envelope call already opens a segment. Each
 * next_envelope_segment call then places the next point a hashed, jittered spacing ahead and sets
 * the per-sample slope toward it.
 */
#include "grain_node/grain_envelope.hpp"

namespace morvane {

double jitter_hash(std::uint64_t x) {
  std::uint64_t z = (x ^ 0x5555555555555555ull) * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z = z ^ (z >> 31);
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

double grain_envelope_value(const GrainEnvelope& e, double t) {
  const double a = e.attack_time;
  const double s = e.sustain_time;
  const double r = e.release_time;
  if (t < a) return curve_shape(t / a, e.att_curve);
  if (a <= t && t <= a + s) return 1.0;
  // The argument falls from 1 to 0 across the release: with a = 0.01, s = 0.02, r = 0.01 and t =
  // 0.035 it is (0.01 - 0.005) / 0.01 = 0.5.
  if (a + s < t && t < a + s + r) return curve_shape((r - (t - (a + s))) / r, e.rel_curve);
  return 0.0;
}

GrainEnvelope create_envelope(double interval, double attack_time, double sustain_time,
                              double release_time, CurveShape att_curve, CurveShape rel_curve) {
  GrainEnvelope e;
  e.attack_time = attack_time;
  e.sustain_time = sustain_time;
  e.release_time = release_time;
  e.att_curve = att_curve;
  e.rel_curve = rel_curve;
  e.interval = interval;
  const auto v = static_cast<float>(grain_envelope_value(e, 0.0));
  e.point_value = v;
  e.next_point_value = v;
  return e;
}

GrainEnvelope new_grain_envelope(double attack_time, double sustain_time, double release_time,
                                 CurveShape att_curve, CurveShape rel_curve) {
  return create_envelope(0.002, attack_time, sustain_time, release_time, att_curve, rel_curve);
}

void next_envelope_segment(GrainEnvelope& e) {
  e.point_time = e.next_point_time;
  e.point_value = e.next_point_value;
  const double u = jitter_hash(e.jitter_state);
  // u in [0, 1) gives a spacing in [0.75, 1.25) times interval; with interval 0.002 and u = 0.5 it
  // is 0.002.
  const double spacing = ((1.0 - u) * 0.75 + u * 1.25) * e.interval;
  e.next_point_time = e.point_time + spacing;
  e.next_point_value = static_cast<float>(grain_envelope_value(e, e.next_point_time));
  // The state steps only after its hash is used, so envelopes started from the same state walk the
  // same spacings.
  e.jitter_state = e.jitter_state * 0x5851F42D4C957F2Dull + 1u;
  const auto w = static_cast<float>((e.time - e.point_time) / (e.next_point_time - e.point_time));
  e.value = w * e.next_point_value + (1.0f - w) * e.point_value;
  // spacing / time_step is the segment's length in output samples, e.g. 0.002 / (1/44100) = 88.2
  // ticks to cover the whole change.
  e.slope = (e.next_point_value - e.point_value) / static_cast<float>(spacing / e.time_step);
}

}  // namespace morvane
