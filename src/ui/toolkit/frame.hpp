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

class Painter;

// The keys the editor's widgets ask about.
enum class Key { Escape, Enter, KeyPadEnter };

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

  double time() const { return time_; }
  float delta_time() const;
  bool ctrl() const;
  bool shift() const;
  bool alt() const;
  bool key_pressed(Key key) const;
  bool primary_pressed() const;           // the primary button went down this frame
  bool primary_clicked_anywhere() const;  // a primary release without a drag this frame
  Point pointer() const;
  double pointer_still_for() const { return time_ - state_.last_pointer_move; }
  // A toolkit item (a press, a text field) is active.
  bool any_item_active() const;
  // A text field has the keyboard.
  bool text_input_wanted() const;
  // The pointer shows as a hand this frame.
  void show_hand_cursor();
  // Paints over every window of the frame.
  Painter foreground_painter() const;

  // Interaction of one area in the current toolkit window.
  Response interact(const Rect& rect, WidgetId id, Sense sense, bool enabled);
  // Whether `id` was pressed on (or dragged) in an interact call this frame.
  bool was_held(WidgetId id) const { return held_.count(id) != 0; }

  // 0 off .. 1 on, cubic ease-out over `seconds` (style animation time).
  float animate_bool(WidgetId id, bool value, float seconds);

  void request_repaint() { request_repaint_after(0.0); }
  void request_repaint_after(double seconds);
  std::optional<double> repaint_after() const { return repaint_after_; }

  bool is_popup_open(WidgetId id) const { return state_.open_popup == id; }
  void open_popup(WidgetId id) { state_.open_popup = id; }  // closes any other
  void close_popup() { state_.open_popup.reset(); }
  void toggle_popup(WidgetId id);
  void popup_shown(WidgetId id) { popups_shown_.push_back(id); }

  void modal_shown(WidgetId id) { modals_.push_back(id); }
  // Topmost as of the last frame (the last modal drawn), or the only one now.
  bool modal_is_topmost(WidgetId id) const;
  // A modal or popup was open at the end of the last frame or is open now.
  bool modal_or_popup_open() const;

  // Ends the frame's bookkeeping: popups not shown this frame close, the
  // modal order is kept for the next frame.
  void finish();

 private:
  ToolkitState& state_;
  double time_;
  std::unordered_set<WidgetId> held_;
  std::vector<WidgetId> popups_shown_;
  std::vector<WidgetId> modals_;
  std::optional<double> repaint_after_;
};

}  // namespace morvane::ui
