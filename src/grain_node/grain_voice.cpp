#include "grain_node/grain_voice.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "grain_node/numeric.hpp"

namespace morvane {
namespace {

// The two envelope start states: every voice of an engine walks the same
// point spacings; the stereo engine has its own.
constexpr std::uint64_t envelope_jitter_start = 0xE3B2DEFF4A657BDDull;
constexpr std::uint64_t envelope_jitter_start_stereo = 0x25C1B044B78C75C6ull;

GrainEnvelope fitted_envelope(const GrainSettings& settings, float duration, float sample_rate) {
  const double attack = settings.attack;
  const double release = settings.release;
  double a = attack >= 0.001 ? attack : 0.001;  // NaN gives 0.001
  double r = release >= 0.001 ? release : 0.001;
  const double d = static_cast<double>(duration) > 0.0 ? static_cast<double>(duration) : 0.0;
  if (!(d >= a + r)) {
    if (d > 0.0) {
      const double scale = d / (a + r);
      a *= scale;
      r *= scale;
    } else {
      a = 0.0;
      r = 0.0;
    }
  }
  const double rest = d - a - r;
  double s = rest > 0.0 ? rest : 0.0;
  // The envelope's clock runs at 1/44100 per output sample.
  const auto time_scale = static_cast<double>(sample_rate / 44100.0f);
  a *= time_scale;
  s *= time_scale;
  r *= time_scale;
  return new_grain_envelope(a, s, r, settings.att_curve, settings.rel_curve);
}

}  // namespace

void set_ladder_coefficients(LadderFilter& f, float resonance, float cutoff_hz) {
  f.q = resonance;
  f.cutoff = cutoff_hz;
  const double c = (f.cutoff + f.cutoff) / f.sample_rate;
  f.p = (-0.8 * c + 1.8) * c;
  f.k = 2.0 * std::sin(c * std::numbers::pi * 0.5) - 1.0;
  const double t1 = (1.0 - f.p) * 1.386249;
  const double t2 = t1 * t1 + 12.0;
  f.feedback = f.q * (6.0 * t1 + t2) / (t2 - 6.0 * t1);
}

void compute_pan_gains(float p, std::size_t channels, float* gains) {
  if (channels == 1) {
    gains[0] = 1.0f;
    return;
  }
  const float pc = p >= -1.0f ? (p <= 1.0f ? p : 1.0f) : -1.0f;  // NaN gives -1
  if (channels == 2) {
    const float theta = (pc + 1.0f) * 0.7853982f;
    gains[0] = std::cos(theta);
    gains[1] = std::sin(theta);
    return;
  }
  std::fill(gains, gains + channels, 0.0f);
  const float x = ((pc + 1.0f) * 0.5f) * static_cast<float>(channels - 1);
  const auto i = static_cast<std::size_t>(std::floor(x));
  if (i >= channels - 1) {
    gains[channels - 1] = 1.0f;
    return;
  }
  const float theta = (x - static_cast<float>(i)) * 1.5707964f;
  gains[i] = std::cos(theta);
  gains[i + 1] = std::sin(theta);
}

GrainVoice make_voice(VoiceFactory& factory, const GrainSettings& settings, float start_frame,
                      float duration, float rate_ratio, std::size_t channels) {
  GrainVoice v;
  const DecodedSample& sample = *factory.sample;
  v.player.sample = factory.sample;
  v.player.position = saturating_u64(start_frame);
  // Never read past what the channel actually holds, whatever `length` says.
  const std::uint64_t held = sample.channels.empty() ? 0 : sample.channels[0].size();
  v.player.end_frame = std::min(sample.length, held);

  const float u_amp = factory.rng.next_float();
  const float u_pan = factory.rng.next_float();  // drawn even when N = 1
  const float u_dist = factory.rng.next_float();
  const float amp = settings.amp_lo + (settings.amp_hi - settings.amp_lo) * u_amp;
  const float pan = settings.pan_lo + (settings.pan_hi - settings.pan_lo) * u_pan;
  const float dist = settings.distance_lo + (settings.distance_hi - settings.distance_lo) * u_dist;

  v.voice_gain = clamp_nan_low(1.0f / (dist * dist), 0.0f, 1.0f) * amp;
  v.cutoff_hz = clamp_nan_low(100000.0f / dist, 20.0f, 20000.0f);
  // Above the sample rate the ladder's pole -k leaves the unit circle and
  // its state grows to inf and NaN within a grain (engine rates below
  // 20 kHz); up to it the ladder stays finite and sounds as designed.
  if (factory.sample_rate < v.cutoff_hz) v.cutoff_hz = factory.sample_rate;
  v.resonance = 0.0f;
  v.ladder.sample_rate = factory.sample_rate;
  set_ladder_coefficients(v.ladder, v.resonance, v.cutoff_hz);

  v.read_position = 1.0;
  v.written = 0;
  v.rate_ratio = rate_ratio;
  v.envelope = fitted_envelope(settings, duration, factory.sample_rate);
  v.envelope.jitter_state = channels == 2 ? envelope_jitter_start_stereo : envelope_jitter_start;
  compute_pan_gains(pan, channels, v.pan_gains.data());
  return v;
}

}  // namespace morvane
