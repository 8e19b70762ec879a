// mvtool decode FILE [--rate HZ]: loads one audio file as activation would
// and prints its frame count and peak.
#include "command.hpp"

#include "utilities/audio_loading/pool_samples.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

int decode(const mvtool::Args& args) {
  std::string file;
  double rate = 48000.0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--rate" && i + 1 < args.size()) {
      char* end = nullptr;
      rate = std::strtod(args[++i].c_str(), &end);
      // strtod must consume the whole argument and give a value above zero; the negated comparison
      // also rejects NaN, so "48k", "0" and "-1" each return 2.
      if (*end != '\0' || !(rate > 0.0)) {
        std::fprintf(stderr, "mvtool decode: invalid rate '%s'\n", args[i].c_str());
        return 2;
      }
    } else if (file.empty()) {
      file = args[i];
    } else {
      std::fprintf(stderr, "usage: mvtool decode FILE [--rate HZ]\n");
      return 2;
    }
  }
  if (file.empty()) {
    std::fprintf(stderr, "usage: mvtool decode FILE [--rate HZ]\n");
    return 2;
  }
  // A failed load exits with 1 rather than 2, which keeps decoding failures apart from usage
  // errors.
  auto loaded = morvane::load_audio_file(file, rate);
  if (!loaded) {
    std::fprintf(stderr, "%s\n", loaded.error().message.c_str());
    return 1;
  }
  // Only the first channel is scanned, and the peak is the largest absolute sample: for samples
  // -0.5 and 0.25 it prints 0.500000. An empty channel prints 0.
  const auto& frames = loaded.value().channels[0];
  float peak = 0.0f;
  for (float v : frames) peak = std::max(peak, std::fabs(v));
  std::printf("frames: %llu\nrate: %g\npeak: %.6f\n", static_cast<unsigned long long>(loaded.value().length),
              loaded.value().sample_rate, static_cast<double>(peak));
  return 0;
}

}  // namespace

MVTOOL_COMMAND("decode", "FILE [--rate HZ]   decode and resample one audio file; print frames and peak", decode);
