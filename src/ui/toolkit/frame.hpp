#pragma once
// One frame of the toolkit layer: input read once, the interaction rules of
// the editor's widgets, eased animations on the toolkit's clock, popup and
// modal bookkeeping and repaint requests. Built by the editor at the start of
// its update, between the runtime's NewFrame and Render.
#include <optional>
#include <unordered_set>
#include <vector>

#include "ui/toolkit/response.hpp"
#include "ui/toolkit/toolkit_state.hpp"

namespace morvane::ui {

// A press that moves this far (points) or lasts this long (seconds) is a drag.
inline constexpr float kDragThreshold = 6.0f;
inline constexpr double kMaxClickDuration = 0.8;

class Frame {
 public:
  explicit Frame(ToolkitState& state);
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  ToolkitState& state() { return state_; }
  Memory& memory() { return state_.memory; }
  const FontTable& fonts() const { return state_.fonts; }
  const Style& base_style() const { return state_.style; }
  ImGuiIO& io() { return io_; }

  double time() const { return time_; }
  float delta_time() const { return io_.DeltaTime; }
  bool ctrl() const { return io_.KeyCtrl; }
  bool shift() const { return io_.KeyShift; }
  bool alt() const { return io_.KeyAlt; }
  bool key_pressed(int imgui_key) const;  // an ImGuiKey_ value
  bool primary_clicked_anywhere() const;  // a primary release without a drag this frame
  ImVec2 pointer() const { return io_.MousePos; }
  double pointer_still_for() const { return time_ - state_.last_pointer_move; }

  // Interaction of one area in the current toolkit window.
  Response interact(const ImRect& rect, ImGuiID id, Sense sense, bool enabled);
  // Whether `id` was pressed on (or dragged) in an interact call this frame.
  bool was_held(ImGuiID id) const { return held_.count(id) != 0; }

  // 0 off .. 1 on, cubic ease-out over `seconds` (style animation time).
  float animate_bool(ImGuiID id, bool value, float seconds);

  void request_repaint() { request_repaint_after(0.0); }
  void request_repaint_after(double seconds);
  std::optional<double> repaint_after() const { return repaint_after_; }

  bool is_popup_open(ImGuiID id) const { return state_.open_popup == id; }
  void open_popup(ImGuiID id) { state_.open_popup = id; }  // closes any other
  void close_popup() { state_.open_popup.reset(); }
  void toggle_popup(ImGuiID id);
  void popup_shown(ImGuiID id) { popups_shown_.push_back(id); }

  void modal_shown(ImGuiID id) { modals_.push_back(id); }
  // Topmost as of the last frame (the last modal drawn), or the only one now.
  bool modal_is_topmost(ImGuiID id) const;
  // A modal or popup was open at the end of the last frame or is open now.
  bool modal_or_popup_open() const;

  // Ends the frame's bookkeeping: popups not shown this frame close, the
  // modal order is kept for the next frame.
  void finish();

 private:
  ToolkitState& state_;
  ImGuiIO& io_;
  double time_;
  std::unordered_set<ImGuiID> held_;
  std::vector<ImGuiID> popups_shown_;
  std::vector<ImGuiID> modals_;
  std::optional<double> repaint_after_;
};

}  // namespace morvane::ui
