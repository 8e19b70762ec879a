/*
 * Tests Smoother and the step counts its SmoothingStyle derives from time and sample rate. Linear
 * smoothing adds equal steps and logarithmic smoothing multiplies by a fixed ratio. In both, the
 * last step lands exactly on the target. reset and zero steps jump with no glide, and a new target
 * starts from the current value.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/smoother.hpp"

namespace morvane::framework {
namespace {

TEST(SmootherTest, StepCountFollowsSampleRateAndTime) {
  // 0.1 ms at 48 kHz is 4.8 samples, which rounds to 5. At 44.1 kHz it is 4.41, which rounds to 4.
  EXPECT_EQ(SmoothingStyle::linear(0.1f).step_count(48000.0f), 5u);
  EXPECT_EQ(SmoothingStyle::linear(0.1f).step_count(44100.0f), 4u);
  EXPECT_EQ(SmoothingStyle::logarithmic(50.0f).step_count(48000.0f), 2400u);
  // No smoothing still counts one step.
  EXPECT_EQ(SmoothingStyle::none().step_count(48000.0f), 1u);
  EXPECT_EQ(SmoothingStyle::linear(0.1f).step_count(0.0f), 0u);
  // A count past the 32-bit range saturates at its maximum.
  EXPECT_EQ(SmoothingStyle::linear(1e30f).step_count(48000.0f), 4294967295u);
}

TEST(SmootherTest, LinearMovesInEqualStepsAndLandsExactly) {
  Smoother s(SmoothingStyle::linear(0.1f), 0.0f);
  s.set_target(48000.0f, 1.0f);
  float expected = 0.0f;
  for (int i = 0; i < 4; ++i) {
    expected += 1.0f / 5.0f;
    EXPECT_EQ(s.next(), expected) << i;
  }
  // The fifth step returns the target itself, not the sum of increments.
  EXPECT_EQ(s.next(), 1.0f);
  EXPECT_FALSE(s.is_smoothing());
  // Once done, next keeps returning the target.
  EXPECT_EQ(s.next(), 1.0f);
  EXPECT_EQ(s.current(), 1.0f);
}

TEST(SmootherTest, LogarithmicMultipliesAndLandsExactly) {
  const float from = 0.63095737f, to = 3.1622777f;
  Smoother s(SmoothingStyle::logarithmic(50.0f), from);
  s.set_target(48000.0f, to);
  // The ratio is (to/from)^(1/2400), taken in double and then narrowed to float.
  const auto ratio = static_cast<float>(std::pow(static_cast<double>(to) / from, 1.0 / 2400.0));
  EXPECT_EQ(s.next(), from * ratio);
  float v = 0.0f;
  for (int i = 1; i < 2399; ++i) v = s.next();
  EXPECT_NEAR(v * ratio, to, 1e-3f);  // one step short; 32-bit products drift a little
  EXPECT_EQ(s.steps_left(), 1);
  // The final step is set to the target, clearing the drift.
  EXPECT_EQ(s.next(), to);
  EXPECT_EQ(s.next(), to);
}

TEST(SmootherTest, ResetJumpsWithoutGlide) {
  Smoother s(SmoothingStyle::linear(100.0f), 0.0f);
  s.set_target(48000.0f, 10.0f);
  s.next();
  s.reset(3.0f);
  // reset drops the glide that was under way.
  EXPECT_FALSE(s.is_smoothing());
  EXPECT_EQ(s.next(), 3.0f);
  EXPECT_EQ(s.current(), 3.0f);
}

TEST(SmootherTest, NoneAndZeroStepsGoStraightToTheTarget) {
  Smoother none(SmoothingStyle::none(), 0.0f);
  none.set_target(48000.0f, 2.0f);
  EXPECT_EQ(none.next(), 2.0f);
  Smoother unrated(SmoothingStyle::linear(0.1f), 0.0f);
  unrated.set_target(0.0f, 5.0f);
  EXPECT_EQ(unrated.next(), 5.0f);
  EXPECT_EQ(unrated.current(), 0.0f);  // no step was taken
}

TEST(SmootherTest, RetargetMidwayStartsFromTheCurrentValue) {
  Smoother s(SmoothingStyle::linear(0.1f), 0.0f);
  s.set_target(48000.0f, 10.0f);
  // 10 over 5 steps is 2 per step.
  EXPECT_EQ(s.next(), 2.0f);
  s.set_target(48000.0f, 2.0f);  // back to where it is: step 0
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s.next(), 2.0f);
}

}  // namespace
}  // namespace morvane::framework
