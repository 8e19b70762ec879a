// Cost of the per-sample parameter reads: 22 smoother steps per sample (the
// float parameters the resolution advances) while the host keeps moving
// values, plus a full state save and restore.
#include <chrono>
#include <cstdio>

#include "framework/parameter_registry.hpp"
#include "plugin/grain_params.hpp"

int main() {
  using clock = std::chrono::steady_clock;
  auto params = morvane::new_grain_params();
  // The registry is activated at 48 kHz, the same rate the loop below counts its samples at.
  morvane::framework::ParameterRegistry registry(params, "1.3.1");
  registry.activate(48000.0f);
  // 22 parameters, so each sample costs 22 smoother steps.
  morvane::framework::FloatParameter* floats[] = {
      &params->pmorph, &params->bardiv, &params->densty, &params->densca, &params->amp,    &params->amprng,
      &params->pan,    &params->panrng, &params->distnc, &params->disrng, &params->rate,   &params->ratrng,
      &params->dursca, &params->dursmx, &params->pstart, &params->psrng,  &params->source, &params->srcrng,
      &params->attack, &params->releas, &params->transp, &params->gain};

  constexpr int seconds = 10;
  constexpr int samples = 48000 * seconds;
  float sink = 0.0f;
  const auto t0 = clock::now();
  for (int i = 0; i < samples; ++i) {
    // Every 64 samples the gain moves to the next of 100 steps from 0.00 to 0.99, wrapping every
    // 6400 samples; for example i = 6464 gives (101 % 100) / 100 = 0.01. The gain's smoother
    // therefore always has a new target.
    if (i % 64 == 0) registry.set_normalized(params->gain, static_cast<float>((i / 64) % 100) / 100.0f);
    // Summing into sink gives the smoothed values a use, so the reads stay in the timed loop.
    for (auto* p : floats) sink += p->smoothed_next();
  }
  // Dividing the 10 s run's elapsed time by 10 gives the cost per second of audio.
  const double per_second = std::chrono::duration<double>(clock::now() - t0).count() / seconds;
  std::printf("smoothing: %.3f ms per second of 48 kHz audio (%.2f ns per sample, 22 steps)\n",
              per_second * 1e3, per_second * 1e9 / 48000.0);

  constexpr int rounds = 200;
  const auto t1 = clock::now();
  std::size_t bytes = 0;
  for (int i = 0; i < rounds; ++i) {
    // Each round saves and restores the same text; bytes keeps the size of the last save.
    const std::string json = registry.save_state_json();
    bytes = json.size();
    (void)registry.restore_state_json(json);
  }
  const double per_round = std::chrono::duration<double>(clock::now() - t1).count() / rounds;
  std::printf("state: %zu bytes, save + restore %.3f ms\n", bytes, per_round * 1e3);
  // The exit status depends on sink, which keeps the smoothing sum from being dropped.
  return sink == 12345.0f ? 1 : 0;
}
