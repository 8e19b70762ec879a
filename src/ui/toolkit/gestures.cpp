/*
 * Funnels the editor's parameter edits to the host as begin/set/end gestures. open_ counts, per
 * parameter, the open begins and the widgets whose drags hold them, so only the first begin and
 * the last end reach the host. end_frame, run after each frame with the frame's held check, drops
 * owners no longer held and ends gestures left with none. set_host and end_all end every open
 * gesture on the current host.
 */
#include "ui/toolkit/gestures.hpp"

#include <algorithm>

namespace morvane::ui {

void GestureTracker::set_host(HostStateHandlePtr host) {
  end_all();
  host_ = std::move(host);
}

void GestureTracker::begin(std::string_view param_id, WidgetId owner) {
  Open& open = open_[std::string(param_id)];
  // Only the 0 to 1 step of depth tells the host.
  if (open.depth++ == 0 && host_) host_->begin_parameter_gesture(param_id);
  if (owner != 0) open.owners.push_back(owner);
}

void GestureTracker::set(std::string_view param_id, float normalized) {
  if (host_) host_->set_parameter_normalized(param_id, normalized);
}

bool GestureTracker::set_if(std::string_view param_id, float normalized,
                            const HostStateHandle::GuardedWrite& guard) {
  return host_ && host_->set_parameter_normalized_if(param_id, normalized, guard);
}

std::optional<float> GestureTracker::tell_restored(std::string_view param_id, float crossed,
                                                   const HostStateHandle::GuardedWrite& guard) {
  if (!host_) return std::nullopt;
  return host_->tell_restored_value(param_id, crossed, guard);
}

void GestureTracker::end(std::string_view param_id, WidgetId owner) {
  const auto it = open_.find(std::string(param_id));
  if (it == open_.end()) return;  // never begun, or already ended for a vanished widget
  Open& open = it->second;
  if (owner != 0) {
    const auto o = std::find(open.owners.begin(), open.owners.end(), owner);
    // An owner ending twice is ignored, so it cannot end a gesture that another owner still holds.
    if (o == open.owners.end()) return;  // its gesture was ended already
    open.owners.erase(o);
  }
  if (--open.depth == 0) {
    // Copied before erase, since the key goes with the entry.
    const std::string id = it->first;
    open_.erase(it);
    if (host_) host_->end_parameter_gesture(id);
  }
}

void GestureTracker::change(std::string_view param_id, float normalized) {
  begin(param_id);
  set(param_id, normalized);
  end(param_id);
}

void GestureTracker::end_frame(const std::function<bool(WidgetId)>& still_held) {
  for (auto it = open_.begin(); it != open_.end();) {
    Open& open = it->second;
    const auto gone = std::remove_if(open.owners.begin(), open.owners.end(),
                                     [&](WidgetId owner) { return !still_held(owner); });
    open.owners.erase(gone, open.owners.end());
    // Only held widgets keep a gesture past its frame.
    open.depth = static_cast<int>(open.owners.size());
    if (open.depth <= 0) {
      const std::string id = it->first;
      it = open_.erase(it);
      if (host_) host_->end_parameter_gesture(id);
    } else {
      ++it;
    }
  }
}

void GestureTracker::end_all() {
  // The map is emptied before any host call, so is_open already reports false while the host is
  // told.
  auto open = std::move(open_);
  open_.clear();
  for (const auto& entry : open)
    if (host_) host_->end_parameter_gesture(entry.first);
}

}  // namespace morvane::ui
