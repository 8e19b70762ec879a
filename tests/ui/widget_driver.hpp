#pragma once
// Drives the widget logic as the drawing code would: synthetic pointer frames
// in, host calls out, the calls applied to a real parameter set the way the
// host hands them back.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "plugin/grain_params.hpp"
#include "ui/widgets/host_calls.hpp"
#include "ui/widgets/pointer_input.hpp"

namespace morvane::testing {

// "begin id", "set id value", "end id".
inline std::vector<std::string> call_texts(const ui::HostCalls& calls) {
  std::vector<std::string> out;
  for (const auto& c : calls) {
    switch (c.kind) {
      case ui::HostCall::Kind::Begin: out.push_back("begin " + c.id); break;
      case ui::HostCall::Kind::Set: out.push_back(fmt::format("set {} {}", c.id, c.value)); break;
      case ui::HostCall::Kind::End: out.push_back("end " + c.id); break;
    }
  }
  return out;
}

// A parameter set that takes every Set call as the host would.
class ParamHost {
 public:
  GrainParams params;
  std::vector<std::string> log;  // every call, in order

  void apply(const ui::HostCalls& calls) {
    for (const auto& t : call_texts(calls)) log.push_back(t);
    for (const auto& c : calls) {
      if (c.kind != ui::HostCall::Kind::Set) continue;
      for (auto& entry : params.parameter_table())
        if (entry.id == c.id) entry.param->set_normalized_value(c.value);
    }
  }
};

// Pointer frames of the usual interactions on a widget.
inline ui::PointerInput hover_at(float x, float y = 15.0f) {
  ui::PointerInput in;
  in.hovered = true;
  in.hover_pos = ui::Point{x, y};
  return in;
}
inline ui::PointerInput press_at(float x, float y = 15.0f) {
  ui::PointerInput in = hover_at(x, y);
  in.pressed_this_frame = true;
  in.interaction = ui::Point{x, y};
  return in;
}
inline ui::PointerInput held_at(float x, float y = 15.0f) {
  ui::PointerInput in = hover_at(x, y);
  in.interaction = ui::Point{x, y};
  return in;
}
inline ui::PointerInput drag_to(float x, float dx, bool first = false, float y = 15.0f) {
  ui::PointerInput in = held_at(x, y);
  in.dragged = true;
  in.drag_started = first;
  in.drag_delta_x = dx;
  return in;
}
inline ui::PointerInput release_after_drag_at(float x, float y = 15.0f) {
  ui::PointerInput in = held_at(x, y);
  in.drag_stopped = true;
  return in;
}
inline ui::PointerInput click_at(float x, float y = 15.0f) {
  ui::PointerInput in = held_at(x, y);
  in.clicked = true;
  return in;
}
inline ui::PointerInput with(ui::PointerInput in, ui::Modifiers m) {
  in.modifiers = m;
  return in;
}

}  // namespace morvane::testing
