#include "utilities/audio_loading/resampler.hpp"

#include "utilities/audio_loading/memory_budget.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace morvane {
namespace {

std::vector<float> sine(std::size_t n, double freq, double rate, double amp = 0.5) {
  std::vector<float> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<float>(amp * std::sin(2 * std::numbers::pi * freq * i / rate));
  return out;
}

TEST(Resampler, LengthsFollowTheRatio) {
  struct Case {
    std::size_t n;
    double from, to;
    std::size_t expected;
  } cases[] = {
      {44100, 44100, 48000, 48000}, {0, 44100, 48000, 0},     {1000, 48000, 48001, 1000},
      {48000, 48000, 48001, 48001}, {1, 2, 1, 1},             {3, 44100, 22050, 2},
      {99601, 44100, 48000, 108409}, {1000, 48000, 8000, 167},
  };
  for (const auto& c : cases) {
    auto out = resample_mono(sine(c.n, 100, c.from), c.from, c.to);
    ASSERT_TRUE(out) << out.error();
    EXPECT_EQ(out.value().size(), c.expected) << c.n << " " << c.from << "->" << c.to;
  }
}

TEST(Resampler, RatesWithinOneHertzAreCopied) {
  auto in = sine(500, 1000, 48000);
  EXPECT_EQ(resample_mono(in, 48000.0, 48000.5).value(), in);
  EXPECT_EQ(resample_mono(in, 48000.0, 48000.0).value(), in);
  EXPECT_NE(resample_mono(in, 48000.0, 48001.0).value(), in);
}

TEST(Resampler, InvalidRatesFail) {
  auto in = sine(100, 100, 44100);
  EXPECT_FALSE(resample_mono(in, 0.0, 48000.0));
  EXPECT_FALSE(resample_mono(in, -44100.0, 48000.0));
  EXPECT_FALSE(resample_mono(in, 44100.0, std::nan("")));
}

// Output frame j stands for input position j / ratio minus the fraction that
// the whole-frame delay leaves over.
TEST(Resampler, ReproducesASineAtTheNewRate) {
  struct Case {
    double from, to, freq;
  } cases[] = {{44100, 48000, 1000}, {44100, 48001, 1000}, {48000, 22050, 3000}, {44100, 96000, 5000}};
  for (const auto& c : cases) {
    const std::size_t n = static_cast<std::size_t>(c.from);  // one second
    auto out = resample_mono(sine(n, c.freq, c.from), c.from, c.to).value();
    const double ratio = c.to / c.from;
    const double lag = 128.0 - std::floor(256.0 * ratio * 0.5) / ratio;  // input frames
    double worst = 0.0;
    for (std::size_t j = 400; j + 400 < out.size(); ++j) {
      double t = (j / ratio - lag) / c.from;
      worst = std::max(worst, std::fabs(out[j] - 0.5 * std::sin(2 * std::numbers::pi * c.freq * t)));
    }
    EXPECT_LT(worst, 2e-4) << c.from << "->" << c.to;
    // The end of the signal is kept, not replaced by the chunk's padding.
    double tail = 0.0;
    for (std::size_t j = out.size() - 20; j < out.size(); ++j) tail = std::max(tail, std::fabs(double(out[j])));
    EXPECT_GT(tail, 0.2) << c.from << "->" << c.to;
  }
}

TEST(Resampler, KeepsLevelAndRemovesWhatTheLowerRateCannotHold) {
  auto dc = resample_mono(std::vector<float>(20000, 0.25f), 44100, 48000).value();
  for (std::size_t j = 300; j + 300 < dc.size(); ++j) ASSERT_NEAR(dc[j], 0.25f, 1e-5f) << j;
  // 20 kHz cannot exist at 22.05 kHz.
  auto high = resample_mono(sine(44100, 20000, 44100), 44100, 22050).value();
  double peak = 0.0;
  for (std::size_t j = 300; j + 300 < high.size(); ++j) peak = std::max(peak, std::fabs(double(high[j])));
  EXPECT_LT(peak, 1e-3);
}

// The check counts everything resampling holds at once, not the output alone.
TEST(Resampler, MemoryCheckCountsInputCopiesAndTables) {
  const std::uint64_t physical = 64ull << 20;
  struct Case {
    std::size_t in, out;
    bool fits;
  } cases[] = {
      {1000, 48000, true},
      {0, 0, true},
      {4u << 20, 8u << 20, false},  // the output alone takes half of it, but twice the input as well
      {1u << 20, 12u << 20, true},
      {1u << 20, 14u << 20, false},  // the output and input fit, not with the padded copy and tables
      {std::size_t(-1), 1, false},   // saturates instead of wrapping
  };
  for (const auto& c : cases) {
    auto checked = check_memory_for_resampling(c.in, c.out, physical);
    EXPECT_EQ(static_cast<bool>(checked), c.fits) << c.in << " -> " << c.out;
    if (!c.fits) {
      EXPECT_EQ(checked.error(), "Not enough memory for " + std::to_string(c.out) + " frames");
    }
  }
  EXPECT_GE(resampling_bytes(1000, 48000), (2 * 1000 + 48000) * sizeof(float));
}

}  // namespace
}  // namespace morvane
