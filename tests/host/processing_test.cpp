// Notes, parameter changes, transport and reset as a host delivers them.
#include <cmath>

#include "plugin_fixture.hpp"

namespace morvane::testing {
namespace {

using mvhost::HostTransport;

// A grain's envelope is 0 at its first sample, so a grain that starts at
// sample k is first heard at k + 1.
TEST_P(BothFormats, ANoteOnAtSampleKStartsAGrainAtKAndNotBefore) {
  for (std::uint32_t k : {0u, 37u, 62u}) {
    RunningPlugin running(GetParam(), 2, 64);
    const auto& out = running.run({note_on(k, 60)});
    EXPECT_EQ(first_sound(out), static_cast<long>(k) + 1) << "note at " << k;
  }
  RunningPlugin running(GetParam(), 2, 64);
  EXPECT_TRUE(silent(running.run({note_on(63, 60)})));
  EXPECT_EQ(first_sound(running.run()), 0);
}

TEST_P(BothFormats, ANoteOffPastTheBlockIsNotLost) {
  RunningPlugin running(GetParam(), 2, 64);
  const std::uint32_t density = running.param_id("Density");
  running.run({param_change(0, density, 1.0), note_on(0, 60), note_off(500, 60)});
  // The release acted at the block's last sample: no new grain starts, and
  // once the sounding ones end the output stays silent.
  bool quiet_again = false;
  for (int block = 0; block < 48000 / 64 * 4 && !quiet_again; ++block) {
    quiet_again = silent(running.run());
  }
  ASSERT_TRUE(quiet_again);
  for (int block = 0; block < 200; ++block) ASSERT_TRUE(silent(running.run())) << block;
}

TEST(ClapMidi, ANoteOnWithVelocityZeroIsANoteOff) {
  RunningPlugin running(mvhost::Format::Clap, 2, 64);
  mvhost::ScheduledEvent midi_on = note_on(0, 60);
  midi_on.kind = mvhost::ScheduledEvent::Kind::MidiNoteOn;
  ASSERT_EQ(first_sound(running.run({param_change(0, running.param_id("Density"), 1.0), midi_on})), 1);
  midi_on.time = 10;
  midi_on.velocity = 0.0;
  running.run({midi_on});
  bool quiet_again = false;
  for (int block = 0; block < 48000 / 64 * 4 && !quiet_again; ++block) quiet_again = silent(running.run());
  ASSERT_TRUE(quiet_again);
  for (int block = 0; block < 200; ++block) ASSERT_TRUE(silent(running.run())) << block;
}

TEST_P(BothFormats, AParameterChangeAtSampleKTakesEffectAtK) {
  // With On/Off off a note starts no grain. A note just before the change
  // stays silent; a note at the change sounds at once.
  for (std::uint32_t k : {1u, 40u, 62u}) {
    RunningPlugin running(GetParam(), 2, 64);
    const std::uint32_t on = running.param_id("On/Off");
    running.run({param_change(0, on, 0.0)});
    const auto& out = running.run({note_on(k - 1, 60), param_change(k, on, 1.0), note_on(k, 64)});
    EXPECT_EQ(first_sound(out), static_cast<long>(k) + 1) << "change at " << k;
  }
}

TEST_P(BothFormats, TransportStopAndResetDropTheSoundingGrains) {
  for (bool use_reset : {false, true}) {
    RunningPlugin running(GetParam(), 2, 64);
    const std::uint32_t density = running.param_id("Density");
    running.run({param_change(0, density, 0.5), note_on(0, 60)});
    for (int i = 0; i < 20; ++i) ASSERT_FALSE(silent(running.run())) << i;
    HostTransport transport;
    if (use_reset) {
      running.plugin->reset();
    } else {
      transport.playing = false;
    }
    // Every voice goes before the block's first sample is mixed.
    const auto& out = running.run({}, transport);
    for (const auto& ch : out) EXPECT_EQ(ch[0], 0.0f) << (use_reset ? "reset" : "stop");
    if (use_reset) {
      // The held notes went too: nothing starts again until a new note.
      for (int i = 0; i < 50; ++i) EXPECT_TRUE(silent(running.run())) << i;
      EXPECT_EQ(first_sound(running.run({note_on(5, 60)})), 6);
    }
  }
}

TEST_P(BothFormats, AllOfferedLayoutsRunAndFillTheirChannels) {
  const std::uint32_t counts[] = {2,  1,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                  13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                                  25, 26, 27, 28, 29, 30, 31, 32, 40, 48, 56, 64};
  for (std::uint32_t channels : counts) {
    RunningPlugin running(GetParam(), channels, 256);
    ASSERT_EQ(running.plugin->output_channels(), channels);
    const std::uint32_t density = running.param_id("Density");
    const std::uint32_t pan_on = running.param_id("Pan Range Toggle");
    const std::uint32_t pan = running.param_id("Pan");
    const std::uint32_t pan_range = running.param_id("Pan Range");
    running.run({param_change(0, density, 1.0), param_change(0, pan_on, 1.0), param_change(0, pan, 0.0),
                 param_change(0, pan_range, 1.0), param_change(0, running.param_id("Max Voices"), 1.0),
                 param_change(0, running.param_id("Duration Scaling"), 0.0), note_on(0, 60)});
    std::vector<bool> heard(channels, false);
    for (int block = 0; block < 160; ++block) {
      const auto& out = running.run();
      for (std::uint32_t c = 0; c < channels; ++c) {
        for (float v : out[c]) {
          ASSERT_TRUE(std::isfinite(v) && v != 12345.0f) << channels << " channels, channel " << c;
          heard[c] = heard[c] || v != 0.0f;
        }
      }
    }
    for (std::uint32_t c = 0; c < channels; ++c) EXPECT_TRUE(heard[c]) << channels << " channels, channel " << c;
  }
}

TEST_P(BothFormats, LayoutsOutsideTheListAreRefused) {
  // (A VST3 speaker arrangement cannot name more than 64 channels.)
  for (std::uint32_t channels : {0u, 33u, 39u, 41u, 47u, 49u, 55u, 57u, 63u}) {
    auto plugin = create_plugin(GetParam());
    EXPECT_FALSE(plugin->choose_layout(channels)) << channels;
  }
}

}  // namespace
}  // namespace morvane::testing
