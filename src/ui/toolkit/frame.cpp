#include "ui/toolkit/frame.hpp"

#include <algorithm>
#include <cmath>

namespace morvane::ui {

Response& Response::operator|=(const Response& o) {
  rect.Add(o.rect);
  hovered |= o.hovered;
  pointer_down_on |= o.pointer_down_on;
  clicked |= o.clicked;
  double_clicked |= o.double_clicked;
  secondary_clicked |= o.secondary_clicked;
  drag_started |= o.drag_started;
  dragged |= o.dragged;
  drag_stopped |= o.drag_stopped;
  changed |= o.changed;
  visible |= o.visible;
  if (!interact_pointer) interact_pointer = o.interact_pointer;
  if (!hover_pointer) hover_pointer = o.hover_pointer;
  return *this;
}

Frame::Frame(ToolkitState& state) : state_(state), io_(ImGui::GetIO()), time_(ImGui::GetTime()) {
  if (io_.MouseDelta.x != 0.0f || io_.MouseDelta.y != 0.0f) state_.last_pointer_move = time_;
  // A press whose widget the toolkit dropped (not drawn last frame) is over.
  ImGuiContext& g = *GImGui;
  if (state_.press.id != 0 && g.ActiveId != state_.press.id) state_.press = {};
}

bool Frame::key_pressed(int imgui_key) const {
  const int index = io_.KeyMap[imgui_key];
  return index >= 0 && ImGui::IsKeyPressed(index, false);
}

bool Frame::primary_clicked_anywhere() const {
  return io_.MouseReleased[0] && io_.MouseDragMaxDistanceSqr[0] < kDragThreshold * kDragThreshold;
}

Response Frame::interact(const ImRect& rect, ImGuiID id, Sense sense, bool enabled) {
  ImGuiContext& g = *GImGui;
  Response r;
  r.id = id;
  r.rect = rect;
  r.enabled = enabled;
  // The toolkit drops an active item that is not kept alive each frame.
  if (g.ActiveId == id) ImGui::KeepAliveID(id);
  r.visible = ImGui::ItemAdd(rect, id);
  const bool senses = enabled && sense != Sense::Hover;
  if (senses) {
    r.hovered = ImGui::ItemHoverable(rect, id);
  } else {
    // Hover without claiming the item: a sensing widget inside may take it.
    r.hovered = g.HoveredWindow == g.CurrentWindow && ImGui::IsMouseHoveringRect(rect.Min, rect.Max) &&
                (g.ActiveId == 0 || g.ActiveId == id);
  }
  if (r.hovered) r.hover_pointer = io_.MousePos;
  if (!senses) return r;

  if (r.hovered && io_.MouseClicked[0] && g.ActiveId != id) {
    ImGui::SetActiveID(id, g.CurrentWindow);
    state_.press = Press{id, false, false, io_.MouseDoubleClicked[0], time_};
  }
  if (r.hovered && io_.MouseClicked[1]) state_.secondary_press = id;

  if (g.ActiveId == id && state_.press.id == id) {
    Press& press = state_.press;
    held_.insert(id);
    const bool moved = io_.MouseDragMaxDistanceSqr[0] >= kDragThreshold * kDragThreshold;
    const bool long_press = time_ - press.start_time >= kMaxClickDuration;
    if (!press.dragging && !press.click_cancelled && (moved || long_press)) {
      if (senses_drag(sense)) {
        press.dragging = true;
        r.drag_started = true;
      } else {
        press.click_cancelled = true;
      }
    }
    const bool released = io_.MouseReleased[0] || !io_.MouseDown[0];
    if (press.dragging) {
      r.dragged = true;
      r.drag_delta = io_.MouseDelta;
    }
    if (!released) {
      r.pointer_down_on = true;
      r.interact_pointer = io_.MousePos;
    } else {
      if (press.dragging) {
        r.drag_stopped = true;
        r.interact_pointer = io_.MousePos;
      } else if (!press.click_cancelled && senses_click(sense) && r.hovered) {
        r.clicked = true;
        r.double_clicked = press.double_press;
        r.interact_pointer = io_.MousePos;
      }
      ImGui::ClearActiveID();
      state_.press = {};
    }
  }
  if (state_.secondary_press == id && io_.MouseReleased[1]) {
    r.secondary_clicked = r.hovered && senses_click(sense) &&
                          io_.MouseDragMaxDistanceSqr[1] < kDragThreshold * kDragThreshold;
    state_.secondary_press = 0;
  }
  return r;
}

float Frame::animate_bool(ImGuiID id, bool value, float seconds) {
  const ImGuiID key = ImHashStr("animate_bool", 0, id);
  const double target = value ? 1.0 : 0.0;
  double progress = memory().get_or<double>(key, target);
  if (progress != target) {
    const double step = seconds > 0.0f ? io_.DeltaTime / seconds : 1.0;
    progress = value ? std::min(1.0, progress + step) : std::max(0.0, progress - step);
    request_repaint();
  }
  memory().set(key, progress);
  auto ease_out = [](double t) { return 1.0 - std::pow(1.0 - t, 3.0); };
  return static_cast<float>(value ? ease_out(progress) : 1.0 - ease_out(1.0 - progress));
}

void Frame::request_repaint_after(double seconds) {
  repaint_after_ = repaint_after_ ? std::min(*repaint_after_, seconds) : seconds;
}

void Frame::toggle_popup(ImGuiID id) {
  if (is_popup_open(id))
    close_popup();
  else
    open_popup(id);
}

bool Frame::modal_is_topmost(ImGuiID id) const {
  const auto& last = state_.modals_last_frame;
  if (!last.empty()) return last.back() == id;
  return true;  // first frame of a modal: nothing else was on top
}

bool Frame::modal_or_popup_open() const {
  return state_.open_popup.has_value() || !state_.modals_last_frame.empty() || !modals_.empty();
}

void Frame::finish() {
  if (state_.open_popup &&
      std::find(popups_shown_.begin(), popups_shown_.end(), *state_.open_popup) == popups_shown_.end())
    state_.open_popup.reset();
  state_.modals_last_frame = modals_;
}

}  // namespace morvane::ui
