#include "plugin/activation_services.hpp"

#include <cmath>
#include <memory>

namespace morvane::activation {

// TEMPORARY until the pool services land on main.
std::vector<DecodedSampleHandle> load_samples(const std::vector<std::filesystem::path>&,
                                              double sample_rate) {
  auto s = std::make_shared<DecodedSample>();
  const std::size_t n = static_cast<std::size_t>(sample_rate * 0.05);
  s->channels.assign(1, std::vector<float>(n));
  for (std::size_t i = 0; i < n; ++i) s->channels[0][i] = static_cast<float>(std::sin(i * 0.05));
  s->sample_rate = sample_rate;
  s->length = n;
  return {s};
}

std::array<std::vector<std::int32_t>, 8> custom_grids(const std::filesystem::path&) {
  std::array<std::vector<std::int32_t>, 8> g;
  for (auto& v : g) v = {0};
  return g;
}

void install_crash_hook() {}

}  // namespace morvane::activation
