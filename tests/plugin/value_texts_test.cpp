/*
 * Tests the conversions between plain values and display texts: curve names, quantization modes,
 * snapshot slot numbers, rounded decimals, decibel gain and snapshot values, both as free
 * functions and through the parameters that use them. The fixture's entered helper goes from text
 * to normalized to preview_plain, so each expected value already includes clamping and step
 * snapping.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "framework/parameter_registry.hpp"
#include "plugin/grain_params.hpp"
#include "plugin/value_texts.hpp"

namespace morvane {
namespace {

using framework::FloatParameter;
using framework::IntParameter;

class ValueTextsTest : public ::testing::Test {
 protected:
  GrainParamsHandle params = new_grain_params();

  // What the parameter takes when the text is entered (nothing: refused).
  static std::optional<std::int32_t> entered(const IntParameter& p, std::string_view text) {
    // A refused text yields nullopt. Otherwise the value the parameter would take is previewed
    // without being set.
    const auto n = p.text_to_normalized(text);
    if (!n) return std::nullopt;
    return p.preview_plain(*n);
  }
  static std::optional<float> entered(const FloatParameter& p, std::string_view text) {
    const auto n = p.text_to_normalized(text);
    if (!n) return std::nullopt;
    return p.preview_plain(*n);
  }
};

TEST_F(ValueTextsTest, CurveNamesShowAndRead) {
  const char* names[] = {"Linear", "S-Curve 1", "S-Curve 2", "S-Curve 3", "S-Curve 4",
                         "Up Arc", "Cubed",     "Squared",   "Square Root", "Down Arc"};
  for (int v = 1; v <= 10; ++v) {
    // Values 1..10 map to these names, and anything outside that range shows "Error".
    EXPECT_EQ(curve_name(v), names[v - 1]);
    EXPECT_EQ(parse_curve(names[v - 1]), v);
  }
  EXPECT_EQ(curve_name(0), "Error");
  EXPECT_EQ(curve_name(11), "Error");
  const IntParameter& att = params->attcur;
  EXPECT_EQ(att.normalized_to_text(att.normalized_value()), "S-Curve 4");
  const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
      {"S-Curve 4", 5}, {"  S-Curve 4\xC2\xA0", 5}, {"5", 5}, {"42", 10}, {"0", 1}, {"+7", 7},
      {"s-curve 4", std::nullopt}, {"Error", std::nullopt}, {"S-Curve  4", std::nullopt},
      {"-", std::nullopt}, {"", std::nullopt}, {"2.0", std::nullopt}};
  // Exact names and signed integers are read after trimming, and integers are clamped to 1..10.
  // Case and inner spacing must match, and decimals and "Error" are refused.
  for (const auto& [text, expected] : cases) EXPECT_EQ(entered(att, text), expected) << '"' << text << '"';
}

TEST_F(ValueTextsTest, QuantModesShowAndRead) {
  EXPECT_EQ(quant_mode_text(1), "None");
  EXPECT_EQ(quant_mode_text(2), "Major");
  EXPECT_EQ(quant_mode_text(3), "Minor");
  EXPECT_EQ(quant_mode_text(4), "Cstm 1");
  EXPECT_EQ(quant_mode_text(11), "Cstm 8");
  // Out-of-range modes show "None".
  for (int v : {0, -1, 12}) EXPECT_EQ(quant_mode_text(v), "None") << v;
  const IntParameter& quant = params->quant;
  const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
      {"Cstm 3", 6}, {"Major", 2}, {"None", 1}, {"12", 11}, {"-5", 1}, {"minor", std::nullopt}, {"Cstm", std::nullopt}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(entered(quant, text), expected) << text;
  // A number beyond int32 is refused rather than wrapped.
  EXPECT_EQ(parse_quant_mode("2147483648"), std::nullopt);
}

TEST_F(ValueTextsTest, SnapshotSelectorsShowSlotNumbers) {
  // The left slot shows value + 1 and the right slot shows value - 7. Large values do not wrap:
  // 2147483647 shows 2147483648.
  EXPECT_EQ(left_slot_text(0), "1");
  EXPECT_EQ(left_slot_text(7), "8");
  EXPECT_EQ(right_slot_text(8), "1");
  EXPECT_EQ(right_slot_text(15), "8");
  EXPECT_EQ(left_slot_text(-3), "-2");
  EXPECT_EQ(left_slot_text(2147483647), "2147483648");
  const std::pair<const char*, std::optional<std::int32_t>> left[] = {
      {"1", 0}, {"9", 7}, {"+3", 2}, {"-2147483648", 0}, {"1.5", std::nullopt}, {"three", std::nullopt}, {"", std::nullopt}};
  for (const auto& [text, expected] : left) EXPECT_EQ(entered(params->snapl, text), expected) << text;
  const std::pair<const char*, std::optional<std::int32_t>> right[] = {
      {"8", 15}, {"0", 8}, {"1", 8}, {"2147483647", 15}, {"x", std::nullopt}};
  for (const auto& [text, expected] : right) EXPECT_EQ(entered(params->snapr, text), expected) << text;
  // Offsets saturate instead of wrapping around.
  EXPECT_EQ(parse_left_slot("-2147483648"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(parse_right_slot("2147483647"), std::numeric_limits<std::int32_t>::max());
}

TEST_F(ValueTextsTest, PanShowsTwoRoundedDecimalsAndKeepsTheDefaultReading) {
  // The result is a formatter with a fixed number of decimals. Values that round to zero print
  // without a minus sign, so -0.004 and -0.0 both show 0.00.
  const auto text = rounded_value_text(2);
  const std::pair<float, const char*> cases[] = {{0.456f, "0.46"}, {0.125f, "0.13"}, {-1.0f, "-1.00"}, {1.0f, "1.00"},
                                                 {-0.004f, "0.00"}, {-0.005f, "-0.01"}, {0.0f, "0.00"}, {-0.0f, "0.00"}};
  for (const auto& [v, expected] : cases) {
    EXPECT_EQ(text(v), expected) << v;
    EXPECT_EQ(params->pan.value_to_text(v), expected) << v;
  }
  EXPECT_EQ(rounded_value_text(0)(2.5f), "3");
  // Surrounding whitespace is trimmed, and -7 is clamped to panrng's minimum of -1.
  EXPECT_EQ(entered(params->pan, " 0.5 "), 0.5f);
  EXPECT_EQ(entered(params->panrng, "-7"), -1.0f);
  EXPECT_EQ(entered(params->pan, "left"), std::nullopt);
}

TEST_F(ValueTextsTest, GainShowsAndReadsDecibels) {
  const FloatParameter& gain = params->gain;
  // The text is 20 * log10(gain): the default 0.63095737 shows -4.00, the maximum 10.00 and the
  // minimum -30.00.
  EXPECT_EQ(gain.value_to_text(gain.default_value()), "-4.00");
  EXPECT_EQ(gain.value_to_text(gain.range().max), "10.00");
  EXPECT_EQ(gain.value_to_text(gain.range().min), "-30.00");
  EXPECT_EQ(gain_db_text(1.0f), "0.00");
  EXPECT_EQ(gain_db_text(0.99995f), "0.00");  // -0.0004 dB shows without a sign
  // Gains below 0.00001, i.e. under -100 dB, show "-inf".
  EXPECT_EQ(gain_db_text(0.000009f), "-inf");
  EXPECT_EQ(gain_db_text(0.00001f), "-100.00");

  // A dB or dBFS suffix is optional, and -6 dB is 10^(-6/20), about 0.501187. Both "-inf" in any
  // case and -100 read as 0.
  EXPECT_NEAR(*parse_gain_db("-6 dB"), 0.501187f, 1e-6f);
  EXPECT_NEAR(*parse_gain_db("-6dBFS"), 0.501187f, 1e-6f);
  EXPECT_NEAR(*parse_gain_db("+6"), 1.995262f, 1e-6f);
  EXPECT_EQ(parse_gain_db("-inf"), 0.0f);
  EXPECT_EQ(parse_gain_db("-INF dB"), 0.0f);
  EXPECT_EQ(parse_gain_db("-100"), 0.0f);
  EXPECT_EQ(parse_gain_db("loud"), std::nullopt);
  EXPECT_EQ(parse_gain_db(""), std::nullopt);
  EXPECT_NEAR(*entered(gain, "  -6 dB "), 0.501187f, 1e-6f);
  // A gain of 0 lies below the range and is raised to its minimum.
  EXPECT_EQ(entered(gain, "-inf"), gain.range().min);  // 0 is brought into the range
  EXPECT_EQ(entered(gain, "+40 dB"), gain.range().max);
}

TEST_F(ValueTextsTest, FrameworkTextsFollowTheStep) {
  // Decimals follow the step: densty's 0.001 gives three and source's 0.01 gives two, so srcrng's
  // 0.99999 shows 1.00.
  EXPECT_EQ(params->densty.value_to_text(1.0f), "1.000");
  EXPECT_EQ(params->source.value_to_text(0.0f), "0.00");
  EXPECT_EQ(params->srcrng.normalized_to_text(params->srcrng.normalized_value()), "1.00");
  EXPECT_EQ(params->mxvoizz.value_to_text(64), "64");
  EXPECT_EQ(params->on.normalized_to_text(1.0f), "On");
  // Only normalized values above 0.5 show On. TRUE and On read as 1, while an unknown word such as
  // yes reads as 0 rather than being refused.
  EXPECT_EQ(params->on.normalized_to_text(0.5f), "Off");
  EXPECT_EQ(params->on.normalized_to_text(0.51f), "On");
  EXPECT_EQ(params->on.text_to_normalized(" TRUE "), 1.0f);
  EXPECT_EQ(params->on.text_to_normalized("On"), 1.0f);
  EXPECT_EQ(params->on.text_to_normalized("yes"), 0.0f);
  // NaN text is refused, 1e9 clamps to 700, and non-integer text is refused for an integer
  // parameter.
  EXPECT_EQ(entered(params->densty, "nan"), std::nullopt);
  EXPECT_EQ(entered(params->densty, "1e9"), 700.0f);
  EXPECT_EQ(entered(params->mxvoizz, "0"), 1);
  EXPECT_EQ(entered(params->mxvoizz, "64.5"), std::nullopt);
}

TEST_F(ValueTextsTest, SnapshotValuesShowThreeDecimals) {
  const SnapshotGroup& g = *params->snapshot_groups[0];
  // Snapshot floats always show three decimals, whatever the step. Snapshot integers show plain
  // numbers, and the fill flag shows Off.
  EXPECT_EQ(g.gain.normalized_to_text(g.gain.default_normalized_value()), "0.631");
  EXPECT_EQ(g.scrg.value_to_text(g.scrg.value()), "1.000");
  EXPECT_EQ(g.scrg.value(), 0.99999f);
  EXPECT_EQ(snapshot_value_text(-0.0004f), "0.000");
  EXPECT_EQ(snapshot_value_text(-0.25f), "-0.250");
  EXPECT_EQ(g.atcv.value_to_text(5), "5");  // no curve names in snapshots
  EXPECT_EQ(g.qnt.value_to_text(1), "1");
  EXPECT_EQ(g.flld.normalized_to_text(0.0f), "Off");
}

TEST_F(ValueTextsTest, DensityFromHalfwaySnapsToTheStep) {
  // set_normalized is called on a registry, which is built here over the fixture's params.
  framework::ParameterRegistry registry(params, "1.3.1");
  registry.set_normalized(params->densty, 0.5f);
  // 0.01 + 699.99 * 0.5^2.5 = 123.75192..., snapped to 0.001
  EXPECT_NEAR(params->densty.value(), 123.752f, 1e-5f);
  EXPECT_EQ(params->densty.value_to_text(params->densty.value()), "123.752");
}

}  // namespace
}  // namespace morvane
