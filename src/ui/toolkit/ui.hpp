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
#include "ui/toolkit/painter.hpp"

namespace morvane::ui {

enum class Direction { TopDown, LeftToRight };
enum class Align { Min, Center };

class Ui {
 public:
  Ui(Frame& frame, const ImRect& max_rect, Direction direction, Align cross, Style style, ImGuiID id,
     bool enabled = true);

  Frame& frame() const { return frame_; }
  Memory& memory() const { return frame_.memory(); }
  Style& style() { return style_; }
  const Style& style() const { return style_; }
  ImGuiID id() const { return id_; }
  ImGuiID make_id(std::string_view text) const;
  ImGuiID make_id(int number) const;

  const ImRect& max_rect() const { return max_rect_; }
  const ImRect& min_rect() const { return min_rect_; }
  ImVec2 cursor() const { return cursor_; }
  float available_width() const { return max_rect_.Max.x - cursor_.x; }
  float available_height() const { return max_rect_.Max.y - cursor_.y; }
  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled) { enabled_ = enabled_ && enabled; }

  // Moves the cursor along the layout (negative moves back); no spacing.
  void add_space(float amount);
  // Places an item of `size` and advances past it (plus item spacing).
  ImRect allocate_rect(ImVec2 size);
  Response allocate_exact_size(ImVec2 size, Sense sense);
  Response interact(const ImRect& rect, ImGuiID id, Sense sense);
  ImGuiID next_auto_id();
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
    return child(direction_ == Direction::LeftToRight ? ImRect(cursor_.x, line_top_, max_rect_.Max.x, line_bottom_)
                                                      : column_rect(),
                 direction_, cross_, std::forward<F>(body));
  }
  // A region confined to `rect` that takes no space in this one.
  template <class F>
  Response child_at(const ImRect& rect, Direction direction, Align cross, F&& body) {
    Ui inner(frame_, rect, direction, cross, style_, child_id(), enabled_);
    body(inner);
    return inner.region_response();
  }

 private:
  template <class F>
  Response child(const ImRect& rect, Direction direction, Align cross, F&& body) {
    Ui inner(frame_, rect, direction, cross, style_, child_id(), enabled_);
    body(inner);
    advance(inner.min_rect_);
    return inner.region_response();
  }
  ImRect row_rect() const;
  ImRect column_rect() const;
  ImGuiID child_id();
  void advance(const ImRect& placed);
  Response region_response() const;

  Frame& frame_;
  ImRect max_rect_;
  ImRect min_rect_;
  ImVec2 cursor_;
  float line_top_, line_bottom_;  // left-to-right: the line items centre on
  Direction direction_;
  Align cross_;
  Style style_;
  ImGuiID id_;
  bool enabled_;
  int auto_ids_ = 0;
  int children_ = 0;
};

}  // namespace morvane::ui
