#pragma once
// Drives the widget logic as the drawing code would: synthetic pointer frames
// in, the calls the gesture tracker hands the host out, the calls applied to
// a real parameter set the way the host hands them back.
#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/host_state.hpp"
#include "plugin/grain_params.hpp"
#include "support/host_thread_rules.hpp"
#include "ui/toolkit/gestures.hpp"
#include "ui/widgets/pointer_input.hpp"

namespace morvane::testing {

// One call as the host received it.
struct HostCall {
  enum class Kind : std::uint8_t { Begin, Set, End };
  Kind kind = Kind::Set;
  std::string id;
  float value = 0.0f;  // Set only
};
using HostCalls = std::vector<HostCall>;

// "begin id", "set id value", "end id".
inline std::vector<std::string> call_texts(const HostCalls& calls) {
  std::vector<std::string> out;
  for (const auto& c : calls) {
    switch (c.kind) {
      case HostCall::Kind::Begin: out.push_back("begin " + c.id); break;
      case HostCall::Kind::Set: out.push_back(fmt::format("set {} {}", c.id, c.value)); break;
      case HostCall::Kind::End: out.push_back("end " + c.id); break;
    }
  }
  return out;
}

// A host that keeps the gesture calls it is given, and (with `params`)
// takes every value as the framework would; it checks every call's thread
// as the wrappers' handle does.
class RecordingHost final : public HostStateHandle {
 public:
  explicit RecordingHost(GrainParams* params = nullptr) : params_(params) {}
  HostCalls calls;
  std::vector<std::string> log;  // the same calls as texts

  void begin_parameter_gesture(std::string_view id) override {
    expect_gesture_thread("HostStateHandle::begin_parameter_gesture");
    record({HostCall::Kind::Begin, std::string(id)});
  }
  void set_parameter_normalized(std::string_view id, float value) override {
    expect_gesture_thread("HostStateHandle::set_parameter_normalized");
    record({HostCall::Kind::Set, std::string(id), value});
    if (!params_) return;
    for (auto& entry : params_->parameter_table())
      if (entry.id == id) entry.param->set_normalized_value(value);
  }
  void end_parameter_gesture(std::string_view id) override {
    expect_gesture_thread("HostStateHandle::end_parameter_gesture");
    record({HostCall::Kind::End, std::string(id)});
  }
  void poll_ui_notifications() override { expect_gesture_thread("HostStateHandle::poll_ui_notifications"); }
  HostState get_state() override {
    expect_state_thread("HostStateHandle::get_state");
    return {};
  }
  void set_state(HostState) override { expect_state_thread("HostStateHandle::set_state"); }
  void state_modified() override { expect_state_thread("HostStateHandle::state_modified"); }

 private:
  void record(HostCall call) {
    log.push_back(call_texts({call}).front());
    calls.push_back(std::move(call));
  }
  GrainParams* params_;
};

// A gesture tracker over a recording host: what one widget step sends.
struct TrackedHost {
  std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
  ui::GestureTracker tracker;
  TrackedHost() { tracker.set_host(host); }
};
template <class F>
HostCalls heard(F&& step) {
  TrackedHost t;
  step(t.tracker);
  return t.host->calls;
}

// A parameter set behind a gesture tracker, taking every value as the host
// would; `log` holds every call the host got, in order.
class ParamHost {
 public:
  ParamHost() { tracker.set_host(host_); }

  GrainParams params;

 private:
  std::shared_ptr<RecordingHost> host_ = std::make_shared<RecordingHost>(&params);

 public:
  std::vector<std::string>& log = host_->log;
  ui::GestureTracker tracker;
};

// The id of the widget under test: its drag holds its gestures.
inline constexpr ui::WidgetId kWidgetId = 7;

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
