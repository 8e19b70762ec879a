#pragma once
// The audio path: one host block (or a piece of one) run sample by sample,
// and reset.
#include "framework/wrapper/plugin_core.hpp"
#include "plugin/grain_plugin.hpp"

namespace morvane {

// Per sample: the note events due, the grain settings, one engine step, the
// frame copied to the host's channels. Silence while there is no engine.
// Allocates nothing and takes no lock.
void process_block(GrainPlugin& plugin, const wrapper::ProcessBlock& block);

// Empties the held notes and has the engine drop every voice at its next step.
void reset(GrainPlugin& plugin);

}  // namespace morvane
