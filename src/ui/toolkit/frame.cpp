/*
 * Turns the toolkit's per-frame input into the editor's widget responses and frame bookkeeping. A
 * Frame is built once per update over the shared ToolkitState. interact claims the toolkit's
 * active id on a primary press and follows that press in state_.press until its release, deciding
 * click, drag or cancelled click. animate_bool keeps its progress in widget memory. Popups and
 * modals shown during the frame are recorded so that finish, called last, closes unshown popups
 * and keeps the modal order for the next frame.
 */
#include "ui/toolkit/frame.hpp"

#include <algorithm>
#include <cmath>

#include "ui/toolkit/imgui_bridge.hpp"
#include "ui/toolkit/painter.hpp"

namespace morvane::ui {

// Flags OR together, the rect grows to cover both, and each pointer position keeps the first one
// set.
Response& Response::operator|=(const Response& o) {
  rect.add(o.rect);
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

Frame::Frame(ToolkitState& state) : state_(state), time_(ImGui::GetTime()) {
  const ImGuiIO& io = ImGui::GetIO();
  if (io.MouseDelta.x != 0.0f || io.MouseDelta.y != 0.0f) state_.last_pointer_move = time_;
  // A press whose widget the toolkit dropped (not drawn last frame) is over.
  ImGuiContext& g = *GImGui;
  if (state_.press.id != 0 && g.ActiveId != state_.press.id) state_.press = {};
}

float Frame::delta_time() const { return ImGui::GetIO().DeltaTime; }
bool Frame::ctrl() const { return ImGui::GetIO().KeyCtrl; }
bool Frame::shift() const { return ImGui::GetIO().KeyShift; }
bool Frame::alt() const { return ImGui::GetIO().KeyAlt; }
Point Frame::pointer() const { return from_im(ImGui::GetIO().MousePos); }
bool Frame::primary_pressed() const { return ImGui::GetIO().MouseClicked[0]; }
bool Frame::any_item_active() const { return GImGui->ActiveId != 0; }
bool Frame::text_input_wanted() const { return ImGui::GetIO().WantTextInput; }
void Frame::show_hand_cursor() { ImGui::SetMouseCursor(ImGuiMouseCursor_Hand); }
Painter Frame::foreground_painter() const { return Painter(ImGui::GetForegroundDrawList(), fonts()); }

bool Frame::key_pressed(Key key) const {
  const ImGuiKey_ imgui_key = key == Key::Escape  ? ImGuiKey_Escape
                              : key == Key::Enter ? ImGuiKey_Enter
                                                  : ImGuiKey_KeyPadEnter;
  // KeyMap gives the backend's key index, negative when the key is unmapped; repeats are not
  // counted, so a held key counts once.
  const int index = ImGui::GetIO().KeyMap[imgui_key];
  return index >= 0 && ImGui::IsKeyPressed(index, false);
}

bool Frame::primary_clicked_anywhere() const {
  const ImGuiIO& io = ImGui::GetIO();
  // With a threshold of 6 the limit is 36 squared points: a release after the pointer strayed 7
  // points is not a click.
  return io.MouseReleased[0] && io.MouseDragMaxDistanceSqr[0] < kDragThreshold * kDragThreshold;
}

Response Frame::interact(const Rect& area, WidgetId id, Sense sense, bool enabled) {
  ImGuiContext& g = *GImGui;
  const ImGuiIO& io = g.IO;
  const ImRect rect = im(area);
  Response r;
  r.id = id;
  r.rect = area;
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
  if (r.hovered) r.hover_pointer = from_im(io.MousePos);
  // Hover-only or disabled areas stop here and never claim a press.
  if (!senses) return r;

  // Only a fresh press starts a Press; double_press is kept now because the click is reported at
  // release.
  if (r.hovered && io.MouseClicked[0] && g.ActiveId != id) {
    ImGui::SetActiveID(id, g.CurrentWindow);
    state_.press = Press{id, false, false, io.MouseDoubleClicked[0], time_, time_};
  }
  if (r.hovered && io.MouseClicked[1]) state_.secondary_press = id;

  // The toolkit must still hold the item and the press must be this one, so a toolkit widget
  // holding the active id is not handled here.
  if (g.ActiveId == id && state_.press.id == id) {
    Press& press = state_.press;
    held_.insert(id);
    // A button found up also counts as a release, so a press whose release event was missed still
    // ends.
    const bool released = io.MouseReleased[0] || !io.MouseDown[0];
    if (!released) press.held_until = time_;
    const bool moved = io.MouseDragMaxDistanceSqr[0] >= kDragThreshold * kDragThreshold;
    // held_until stops at release, so the duration runs from press to release: held 0.9 s without
    // moving, 0.9 ≥ 0.8 makes a long press.
    const bool long_press = press.held_until - press.start_time >= kMaxClickDuration;
    if (!press.dragging && !press.click_cancelled && (moved || long_press)) {
      if (senses_drag(sense)) {
        press.dragging = true;
        r.drag_started = true;
      } else {
        press.click_cancelled = true;
      }
    }
    if (press.dragging) {
      r.dragged = true;
      r.drag_delta = from_im(io.MouseDelta);
    }
    if (!released) {
      r.pointer_down_on = true;
      r.interact_pointer = from_im(io.MousePos);
    } else {
      if (press.dragging) {
        r.drag_stopped = true;
        r.interact_pointer = from_im(io.MousePos);
      } else if (!press.click_cancelled && senses_click(sense) && r.hovered) {
        r.clicked = true;
        r.double_clicked = press.double_press;
        r.interact_pointer = from_im(io.MousePos);
      }
      ImGui::ClearActiveID();
      state_.press = {};
    }
  }
  // The secondary button claims no active id: the press only records the widget, and its release
  // is a click when over it and moved under the threshold.
  if (state_.secondary_press == id && io.MouseReleased[1]) {
    r.secondary_clicked = r.hovered && senses_click(sense) &&
                          io.MouseDragMaxDistanceSqr[1] < kDragThreshold * kDragThreshold;
    state_.secondary_press = 0;
  }
  return r;
}

float Frame::animate_bool(WidgetId id, bool value, float seconds) {
  const WidgetId key = hash_id("animate_bool", id);
  const double target = value ? 1.0 : 0.0;
  // A first call starts at the target, so a widget that first appears does not animate.
  double progress = memory().get_or<double>(key, target);
  if (progress != target) {
    // Progress is linear per frame: 0.2 s at 60 fps steps about 0.083, about 12 frames; a time of
    // 0 or less jumps at once.
    const double step = seconds > 0.0f ? delta_time() / seconds : 1.0;
    progress = value ? std::min(1.0, progress + step) : std::max(0.0, progress - step);
    request_repaint();
  }
  memory().set(key, progress);
  auto ease_out = [](double t) { return 1.0 - std::pow(1.0 - t, 3.0); };
  // Both directions ease out: turning on, progress 0.5 gives 0.875; turning off, progress 0.5
  // gives 0.125.
  return static_cast<float>(value ? ease_out(progress) : 1.0 - ease_out(1.0 - progress));
}

void Frame::request_repaint_after(double seconds) {
  // The earliest requested delay wins; request_repaint asks for 0.
  repaint_after_ = repaint_after_ ? std::min(*repaint_after_, seconds) : seconds;
}

void Frame::toggle_popup(WidgetId id) {
  if (is_popup_open(id))
    close_popup();
  else
    open_popup(id);
}

bool Frame::modal_is_topmost(WidgetId id) const {
  const auto& last = state_.modals_last_frame;
  if (!last.empty()) return last.back() == id;
  return true;  // first frame of a modal: nothing else was on top
}

bool Frame::modal_or_popup_open() const {
  return state_.open_popup.has_value() || !state_.modals_last_frame.empty() || !modals_.empty();
}

void Frame::finish() {
  // A popup whose widget did not call popup_shown this frame closes.
  if (state_.open_popup &&
      std::find(popups_shown_.begin(), popups_shown_.end(), *state_.open_popup) == popups_shown_.end())
    state_.open_popup.reset();
  // Next frame's modal_is_topmost compares against the last modal drawn in this one.
  state_.modals_last_frame = modals_;
}

}  // namespace morvane::ui
