#include "utilities/audio_loading/resampler.hpp"

#include "utilities/audio_loading/memory_budget.hpp"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <numeric>
#include <string>

namespace morvane {

namespace {

using namespace resampler_shape;
constexpr double kCutoff = 0.95;
constexpr int kKernelStart = -128;  // first tap relative to floor(position)

template <int Taps>
float dot(const float* x, const float* k) {
  __m128 a0 = _mm_setzero_ps(), a1 = _mm_setzero_ps();
  for (int j = 0; j < Taps; j += 8) {
    a0 = _mm_add_ps(a0, _mm_mul_ps(_mm_loadu_ps(x + j), _mm_loadu_ps(k + j)));
    a1 = _mm_add_ps(a1, _mm_mul_ps(_mm_loadu_ps(x + j + 4), _mm_loadu_ps(k + j + 4)));
  }
  alignas(16) float lanes[4];
  _mm_store_ps(lanes, _mm_add_ps(a0, a1));
  return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
}

// table[s][p]: weight of input frame floor(t) - 127 + p for a position t
// whose fraction is s / 256.
class SincTable {
 public:
  explicit SincTable(double cutoff)
      : rows_(kPhases, std::vector<double>(kSincLength)), float_rows_(kPhases * kSincLength) {
    const int total = kSincLength * kPhases;
    auto window = [&](int x) {
      double w = static_cast<double>(x) / total;
      return 0.42 - 0.5 * std::cos(2.0 * std::numbers::pi * w) + 0.08 * std::cos(4.0 * std::numbers::pi * w);
    };
    auto value = [&](int x) {  // x in [0, total]; the centre is total / 2
      double d = static_cast<double>(x - total / 2) / kPhases * cutoff;
      double sinc = d == 0.0 ? 1.0 : std::sin(std::numbers::pi * d) / (std::numbers::pi * d);
      return window(x) * sinc;
    };
    double sum = 0.0;
    for (int x = 0; x < total; ++x) sum += value(x);
    const double norm = sum / kPhases;  // every phase row then sums to about 1
    for (int s = 0; s < kPhases; ++s)
      for (int p = 0; p < kSincLength; ++p) {
        rows_[s][p] = value((p + 1) * kPhases - s) / norm;
        float_rows_[s * kSincLength + p] = static_cast<float>(rows_[s][p]);
      }
  }

  // The table point at m / 256 past input frame `a`, applied to the input.
  float apply_point(const float* input, std::int64_t a, std::int64_t m) const {
    std::int64_t frame = floor_div(m);
    int s = static_cast<int>(m - frame * kPhases);
    return dot<kSincLength>(input + a + frame - 127, float_rows_.data() + s * kSincLength);
  }

  // Adds weight * (the table point at m / 256) into a kernel whose tap 0 is
  // input frame `base`.
  void add_point(std::int64_t m, double weight, std::int64_t base, double* kernel) const {
    std::int64_t frame = floor_div(m);
    int s = static_cast<int>(m - frame * kPhases);
    int offset = static_cast<int>(frame - 127 - base);
    const auto& row = rows_[s];
    for (int p = 0; p < kSincLength; ++p) kernel[offset + p] += weight * row[p];
  }

 private:
  static std::int64_t floor_div(std::int64_t m) { return m >= 0 ? m / kPhases : -((-m + kPhases - 1) / kPhases); }

  std::vector<std::vector<double>> rows_;
  std::vector<float> float_rows_;
};

// Cubic through the points at -1, 0, 1, 2, evaluated at x in [0, 1).
std::array<double, 4> cubic_weights(double x) {
  double x2 = x * x, x3 = x2 * x;
  return {-x / 3.0 + x2 / 2.0 - x3 / 6.0, 1.0 - x / 2.0 - x2 + x3 / 2.0, x + x2 / 2.0 - x3 / 2.0,
          (x3 - x) / 6.0};
}

// The kernel for a position with integer part a and fraction u in [0, 1):
// taps for input frames a - 128 ... a + 135 (the last six stay 0).
void build_kernel(const SincTable& table, double u, float* out) {
  double kernel[kKernelTaps] = {};
  double scaled = u * kPhases;
  double q = std::floor(scaled);
  auto w = cubic_weights(scaled - q);
  for (int i = 0; i < 4; ++i)
    table.add_point(static_cast<std::int64_t>(q) - 1 + i, w[i], kKernelStart, kernel);
  for (int j = 0; j < kKernelTaps; ++j) out[j] = static_cast<float>(kernel[j]);
}

std::size_t expected_length(std::size_t n, double ratio) {
  double expected = std::round(static_cast<double>(n) * ratio);
  if (!(expected > 0.0)) return 0;
  if (expected >= static_cast<double>(std::numeric_limits<std::size_t>::max()))
    return std::numeric_limits<std::size_t>::max();
  return static_cast<std::size_t>(expected);
}

// Whole numbers both: positions are then exact fractions k * from / to.
bool whole_rates(double from, double to) {
  return from == std::floor(from) && to == std::floor(to) && from <= 1e9 && to <= 1e9;
}

}  // namespace

Result<std::vector<float>> resample_mono(std::span<const float> frames, double from_rate, double to_rate) {
  if (std::fabs(from_rate - to_rate) < 1.0) return std::vector<float>(frames.begin(), frames.end());
  const double ratio = to_rate / from_rate;
  if (!std::isfinite(ratio) || ratio <= 0.0 || !std::isfinite(from_rate) || from_rate <= 0.0)
    return failure("Invalid resampling ratio: " + std::to_string(ratio));

  const std::size_t n = frames.size();
  const std::size_t expected = expected_length(n, ratio);
  if (auto room = check_memory_for_resampling(n, expected); !room) return failure(room.error());
  const auto delay = static_cast<std::size_t>(std::floor(kSincLength * ratio * 0.5));

  // Input padded with zeros: the filter's history before the first frame, the
  // chunk's 144 frames after the last, and room for the widest kernel.
  const std::size_t lead = 2 * kSincLength;
  std::vector<float> padded(lead + n + kPadding + kKernelTaps, 0.0f);
  std::copy(frames.begin(), frames.end(), padded.begin() + lead);
  const auto chunk_end = static_cast<std::int64_t>(n + kPadding);

  const SincTable table(kCutoff * std::min(1.0, ratio));
  std::vector<float> out(expected, 0.0f);
  const bool exact = whole_rates(from_rate, to_rate);
  const auto from_i = static_cast<std::int64_t>(from_rate), to_i = static_cast<std::int64_t>(to_rate);
  const std::int64_t phases = exact ? to_i / std::gcd(from_i, to_i) : 0;
  std::vector<float> cache;
  std::vector<bool> cached;
  if (exact && phases <= kMaxCachedPhases) {
    cache.resize(static_cast<std::size_t>(phases) * kKernelTaps);
    cached.resize(static_cast<std::size_t>(phases));
  }
  const double step = from_rate / to_rate;

  // Output frame k of the chunk stands for input position k / ratio - 128
  // (the filter is centred half its length back); kept are the frames from
  // the delay on.
  for (std::size_t i = 0; i < expected; ++i) {
    const std::size_t k = delay + i;
    std::int64_t a;
    double u;
    std::size_t phase = 0;
    if (exact) {
      // k * from = whole * to + rest, without rounding.
      const auto kk = static_cast<std::int64_t>(k);
      const std::int64_t whole = (kk / to_i) * from_i + ((kk % to_i) * from_i) / to_i;
      const std::int64_t rest = ((kk % to_i) * from_i) % to_i;
      a = whole - kSincLength / 2;
      u = static_cast<double>(rest) / static_cast<double>(to_i);
      phase = static_cast<std::size_t>(rest / (to_i / phases));
    } else {
      double t = static_cast<double>(k) * step - kSincLength / 2;
      a = static_cast<std::int64_t>(std::floor(t));
      u = t - std::floor(t);
    }
    // The chunk ends where the kernel would reach past its last frame.
    if (a + kSincLength / 2 + 1 >= chunk_end) break;

    const float* input = padded.data() + lead;
    if (!cache.empty()) {
      float* kernel = cache.data() + phase * kKernelTaps;
      if (!cached[phase]) {
        build_kernel(table, u, kernel);
        cached[phase] = true;
      }
      out[i] = dot<kKernelTaps>(input + a + kKernelStart, kernel);
    } else {
      // Too many distinct positions to keep kernels: the four table points
      // are applied to the input and the cubic runs over their results.
      const double scaled = u * kPhases;
      const double q = std::floor(scaled);
      const auto w = cubic_weights(scaled - q);
      double sum = 0.0;
      for (int p = 0; p < 4; ++p)
        sum += w[p] * table.apply_point(input, a, static_cast<std::int64_t>(q) - 1 + p);
      out[i] = static_cast<float>(sum);
    }
  }
  return out;
}

}  // namespace morvane
