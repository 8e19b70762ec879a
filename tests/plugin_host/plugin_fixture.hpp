#pragma once
// A GrainPlugin in-process, with helpers to set parameters as the framework
// would (value plus a smoother that has arrived).
#include "framework/wrapper/plugin_core.hpp"
#include "plugin/grain_plugin.hpp"

namespace morvane::testing {

inline void set_now(framework::FloatParameter& p, float v) {
  p.set_plain_value(v);
  p.update_smoother(48000.0f, true);
}

inline wrapper::Transport transport(double tempo, int numerator, int denominator) {
  wrapper::Transport t;
  t.playing = true;
  t.tempo = tempo;
  t.numerator = numerator;
  t.denominator = denominator;
  return t;
}

}  // namespace morvane::testing
