#pragma once
// A layout region (the editor's "ui"): a rectangle that items are placed
// into, top to bottom or left to right, with the style's item spacing after
// each item. Left-to-right rows centre their items on a line as tall as the
// interaction height and grow around them. Child regions (rows, columns,
// scopes) copy the style, so style changes stay inside them, and hand their
// final extent back to the parent as one item.
#include <string_view>
#include <utility>

#include "ui/toolkit/frame.hpp"
#include "ui/toolkit/function_ref.hpp"
#include "ui/toolkit/painter.hpp"

namespace morvane::ui {

class Ui;
// What a container lays out inside itself.
using Body = FunctionRef<void(Ui&)>;

enum class Direction { TopDown, LeftToRight };
enum class Align { Min, Center };

class Ui {
 public:
  Ui(Frame& frame, const Rect& max_rect, Direction direction, Align cross, Style style, WidgetId id,
     bool enabled = true);

  Frame& frame() const { return frame_; }
  Memory& memory() const { return frame_.memory(); }
  Style& style() { return style_; }
  const Style& style() const { return style_; }
  WidgetId id() const { return id_; }
  WidgetId make_id(std::string_view text) const;
  WidgetId make_id(int number) const;

  const Rect& max_rect() const { return max_rect_; }
  const Rect& min_rect() const { return min_rect_; }
  Point cursor() const { return cursor_; }
  float available_width() const { return max_rect_.max.x - cursor_.x; }
  float available_height() const { return max_rect_.max.y - cursor_.y; }
  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled) { enabled_ = enabled_ && enabled; }

  // Moves the cursor along the layout (negative moves back); no spacing.
  void add_space(float amount);
  // Places an item of `size` and advances past it (plus item spacing).
  Rect allocate_rect(Point size);
  Response allocate_exact_size(Point size, Sense sense);
  Response interact(const Rect& rect, WidgetId id, Sense sense);
  WidgetId next_auto_id();
  // Widens the region so that it is at least `width` wide.
  void set_min_width(float width);
  // Makes the region exactly `width` wide.
  void set_width(float width);

  Painter painter() const;
  Color32 text_colour() const { return style_.visuals.text_color(); }

  // A label: text in `font`, wrapped at `wrap_width` when > 0.
  Response label(std::string_view text, FontId font, Color32 colour, float wrap_width = 0.0f,
                 Sense sense = Sense::Hover);

  template <class F>
  Response horizontal(F&& body) {
    return child(row_rect(), Direction::LeftToRight, Align::Center, std::forward<F>(body));
  }
  template <class F>
  Response vertical(F&& body) {
    return child(column_rect(), Direction::TopDown, Align::Min, std::forward<F>(body));
  }
  template <class F>
  Response vertical_centered(F&& body) {
    return child(column_rect(), Direction::TopDown, Align::Center, std::forward<F>(body));
  }
  // Same layout, own style and id scope.
  template <class F>
  Response scope(F&& body) {
    return child(direction_ == Direction::LeftToRight ? Rect(cursor_.x, line_top_, max_rect_.max.x, line_bottom_)
                                                      : column_rect(),
                 direction_, cross_, std::forward<F>(body));
  }
  // A region confined to `rect` that takes no space in this one.
  template <class F>
  Response child_at(const Rect& rect, Direction direction, Align cross, F&& body) {
    Ui inner(frame_, rect, direction, cross, style_, child_id(), enabled_);
    body(inner);
    return inner.region_response();
  }

 private:
  template <class F>
  Response child(const Rect& rect, Direction direction, Align cross, F&& body) {
    Ui inner(frame_, rect, direction, cross, style_, child_id(), enabled_);
    body(inner);
    advance(inner.min_rect_);
    return inner.region_response();
  }
  Rect row_rect() const;
  Rect column_rect() const;
  WidgetId child_id();
  void advance(const Rect& placed);
  Response region_response() const;

  Frame& frame_;
  Rect max_rect_;
  Rect min_rect_;
  Point cursor_;
  float line_top_, line_bottom_;  // left-to-right: the line items centre on
  Direction direction_;
  Align cross_;
  Style style_;
  WidgetId id_;
  bool enabled_;
  int auto_ids_ = 0;
  int children_ = 0;
};

}  // namespace morvane::ui
