#pragma once
// The editor's gesture tracker seen as a HostStateHandle, for the panel logic
// that speaks to the host handle: every begin / set / end still goes through
// the tracker, so its pairing rules hold. `owner` is the widget whose drag
// holds a gesture begun here (0: ended within the frame).
#include "framework/host_state.hpp"
#include "ui/toolkit/gestures.hpp"

namespace morvane::ui {

class TrackerHost final : public HostStateHandle {
 public:
  explicit TrackerHost(GestureTracker& tracker, WidgetId owner = 0) : tracker_(tracker), owner_(owner) {}

  void begin_parameter_gesture(std::string_view id) override { tracker_.begin(id, owner_); }
  void set_parameter_normalized(std::string_view id, float normalized) override { tracker_.set(id, normalized); }
  void end_parameter_gesture(std::string_view id) override { tracker_.end(id, owner_); }
  // The whole state goes through the HostStateSlot, never through a frame's
  // setter: without a host there is nothing to read or hand back.
  HostState get_state() override { return tracker_.host() ? tracker_.host()->get_state() : HostState{}; }
  void set_state(HostState state) override {
    if (tracker_.host()) tracker_.host()->set_state(std::move(state));
  }
  void state_modified() override {
    if (tracker_.host()) tracker_.host()->state_modified();
  }

 private:
  GestureTracker& tracker_;
  WidgetId owner_;
};

}  // namespace morvane::ui
