// CLAP parameter modulation: it moves the sound, never the value a host reads or saves.
#include "plugin_fixture.hpp"

namespace morvane::testing {
namespace {

// On/Off decides deterministically whether a note starts a grain: a note
// at the modulation's sample sounds one sample later, a note before it not.
TEST(ClapModulation, TakesEffectAtItsSampleAndLeavesTheValueAndTheStateAlone) {
  for (std::uint32_t k : {1u, 40u, 62u}) {
    RunningPlugin running(mvhost::Format::Clap, 2, 64);
    const std::uint32_t on = running.param_id("On/Off");
    running.run({param_change(0, on, 0.0)});
    const auto saved = running.plugin->save_state();
    const auto& out = running.run({note_on(k - 1, 60), param_mod(k, on, 1.0), note_on(k, 64)});
    EXPECT_EQ(first_sound(out), static_cast<long>(k) + 1) << "modulation at " << k;
    EXPECT_EQ(running.plugin->param_value(on), 0.0);
    EXPECT_EQ(running.plugin->save_state(), saved);
  }
}

TEST(ClapModulation, IsClampedToTheRangeAndAddsToTheAutomatedValue) {
  struct Case {
    double value;   // automated, in CLAP units
    double amount;  // modulation
    bool sounds;
  };
  const Case cases[] = {{1.0, 1.0, true}, {1.0, -0.7, false}, {1.0, -5.0, false},
                        {0.0, 3.0, true}, {0.0, 0.4, false},  {0.0, 0.6, true}};
  for (const Case& c : cases) {
    RunningPlugin running(mvhost::Format::Clap, 2, 64);
    const std::uint32_t on = running.param_id("On/Off");
    running.run({param_change(0, on, c.value), param_mod(0, on, c.amount)});
    EXPECT_EQ(!silent(running.run({note_on(0, 60)})), c.sounds) << c.value << " + " << c.amount;
    EXPECT_EQ(running.plugin->param_value(on), c.value);
  }
}

// After each of these the modulation is gone: On/Off (off, modulated on) is
// off again, and a note starts nothing.
TEST(ClapModulation, IsDroppedAtResetRestoreAndDeactivation) {
  for (const char* when : {"reset", "restore", "deactivation"}) {
    RunningPlugin running(mvhost::Format::Clap, 2, 64);
    const std::uint32_t on = running.param_id("On/Off");
    running.run({param_change(0, on, 0.0), param_mod(0, on, 1.0)});
    ASSERT_FALSE(silent(running.run({note_on(0, 60)}))) << when;
    const std::string w = when;
    if (w == "reset") {
      running.plugin->reset();
    } else if (w == "restore") {
      ASSERT_TRUE(running.plugin->load_state(*running.plugin->save_state()));
      running.run();  // swapped in (and reset) at its end
    } else {
      running.plugin->stop_processing();
      running.plugin->deactivate();
      ASSERT_TRUE(running.plugin->activate(48000.0, 64));
      running.plugin->start_processing();
    }
    for (int i = 0; i < 3; ++i) running.run();
    EXPECT_TRUE(silent(running.run({note_on(0, 60)}))) << when;
  }
}

TEST(ClapModulation, PerNoteModulationIsNotApplied) {
  RunningPlugin running(mvhost::Format::Clap, 2, 64);
  const std::uint32_t on = running.param_id("On/Off");
  running.run({param_change(0, on, 0.0), param_mod(0, on, 1.0, 60)});
  EXPECT_TRUE(silent(running.run({note_on(0, 60)})));
}

TEST(ClapModulation, OnlyAutomatableParametersAreOfferedForModulation) {
  auto plugin = create_plugin(mvhost::Format::Clap);
  for (const auto& p : plugin->params()) {
    EXPECT_EQ(p.modulatable, p.automatable) << p.name;
    EXPECT_FALSE(p.per_note) << p.name;
  }
}

}  // namespace
}  // namespace morvane::testing
