#pragma once
// The editor's parameter setter: every change reaches the host as
// begin / set / end. One tracker per editor. It keeps the host's rules that
// widgets alone cannot:
//   - nested begin/end pairs on one parameter reach the host as one outer pair;
//   - a gesture held by a widget's drag ends in the first frame in which that
//     widget is no longer held (its drag ended unseen, or it was not drawn);
//   - closing the window or a failed frame ends every open gesture.
// So the host never sees a begin without its end, nor an end without its
// begin. UI thread only; no lock is held while calling the host.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/host_state.hpp"

#include "ui/toolkit/ids.hpp"

namespace morvane::ui {

// A parameter together with the id the host knows it by.
template <class P>
struct Param {
  P& param;
  std::string_view id;
};

class GestureTracker {
 public:
  // A new host (the window opened again): open gestures end on the old one.
  void set_host(HostStateHandlePtr host);
  const HostStateHandlePtr& host() const { return host_; }

  // `owner` is the widget whose drag holds the gesture (0: the caller ends
  // it in the same frame).
  void begin(std::string_view param_id, WidgetId owner = 0);
  void set(std::string_view param_id, float normalized);
  // Inside the gesture: as set, with the plug-in's value written through
  // `guard` (HostStateHandle::set_parameter_normalized_if); false when it
  // refused, or there is no host.
  bool set_if(std::string_view param_id, float normalized, const HostStateHandle::GuardedWrite& guard);
  // Inside the gesture, after a host's load crossed `crossed` on its way:
  // HostStateHandle::tell_restored_value: the value told; nothing when
  // `guard` refused, or there is no host.
  std::optional<float> tell_restored(std::string_view param_id, float crossed, const HostStateHandle::GuardedWrite& guard);
  void end(std::string_view param_id, WidgetId owner = 0);
  // begin, set, end.
  void change(std::string_view param_id, float normalized);

  // After each frame: ends what widgets no longer held still hold.
  void end_frame(const std::function<bool(WidgetId)>& still_held);
  void end_all();
  bool is_open(std::string_view param_id) const { return open_.count(std::string(param_id)) != 0; }

 private:
  struct Open {
    int depth = 0;
    std::vector<WidgetId> owners;
  };
  std::map<std::string, Open> open_;
  HostStateHandlePtr host_;
};

}  // namespace morvane::ui
