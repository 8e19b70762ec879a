/*
 * Places items by moving a cursor along the layout direction and growing min_rect_ around each
 * rectangle placed. allocate_rect picks the position, advance records the rectangle and steps past
 * it plus item spacing, and interact hands the rectangle to the frame together with the region's
 * enabled flag. Every id is hashed from the region's id, so auto ids and child ids depend on the
 * order of calls within a frame.
 */
#include "ui/toolkit/ui.hpp"

#include "ui/toolkit/imgui_bridge.hpp"

namespace morvane::ui {

Ui::Ui(Frame& frame, const Rect& max_rect, Direction direction, Align cross, Style style, WidgetId id,
       bool enabled)
    : frame_(frame), max_rect_(max_rect), min_rect_(max_rect.min, max_rect.min), cursor_(max_rect.min),
      line_top_(max_rect.min.y), line_bottom_(max_rect.min.y + style.interact_height), direction_(direction),
      cross_(cross), style_(std::move(style)), id_(id), enabled_(enabled) {
  // A left-to-right region starts with min_rect_ one interaction height tall, so an empty row
  // still reports a line's height; a top-down one starts as a point at max_rect.min.
  if (direction_ == Direction::LeftToRight) min_rect_ = Rect(cursor_.x, line_top_, cursor_.x, line_bottom_);
}

WidgetId Ui::make_id(std::string_view text) const { return hash_id(text, id_); }
WidgetId Ui::make_id(int number) const { return hash_bytes(&number, sizeof number, id_); }

// Counts calls in this region, so adding a widget earlier in the frame shifts the ids of every
// later auto-id widget; the "auto" seed keeps these apart from make_id(int) with the same number.
WidgetId Ui::next_auto_id() {
  const int n = ++auto_ids_;
  return hash_bytes(&n, sizeof n, hash_id("auto", id_));
}

// The "child" seed keeps child ids apart from auto ids with the same count.
WidgetId Ui::child_id() {
  const int n = ++children_;
  return hash_bytes(&n, sizeof n, hash_id("child", id_));
}

// Only the max side of min_rect_ grows, so a negative amount moves the cursor back without
// shrinking what was already claimed.
void Ui::add_space(float amount) {
  if (direction_ == Direction::TopDown) {
    cursor_.y += amount;
    min_rect_.max.y = ImMax(min_rect_.max.y, cursor_.y);
  } else {
    cursor_.x += amount;
    min_rect_.max.x = ImMax(min_rect_.max.x, cursor_.x);
  }
}

void Ui::set_min_width(float width) {
  min_rect_.max.x = ImMax(min_rect_.max.x, min_rect_.min.x + width);
  max_rect_.max.x = ImMax(max_rect_.max.x, max_rect_.min.x + width);
}

// max_rect_ may shrink here, but min_rect_ never drops below what was already placed.
void Ui::set_width(float width) {
  max_rect_.max.x = max_rect_.min.x + width;
  min_rect_.max.x = ImMax(min_rect_.max.x, max_rect_.max.x);
}

Rect Ui::allocate_rect(Point size) {
  Point min;
  if (direction_ == Direction::TopDown) {
    // Centring example: max_rect x 0..200 and size.x 50 give min.x = (0 + 200 - 50) / 2 = 75.
    min.x = cross_ == Align::Center ? (max_rect_.min.x + max_rect_.max.x - size.x) * 0.5f : max_rect_.min.x;
    min.y = cursor_.y;
  } else {
    min.x = cursor_.x;
    min.y = (line_top_ + line_bottom_ - size.y) * 0.5f;
  }
  const Rect placed(min, Point(min.x + size.x, min.y + size.y));
  advance(placed);
  return placed;
}

void Ui::advance(const Rect& placed) {
  // min_rect_ holds only placed rectangles, so the trailing item spacing is not part of the
  // region's extent.
  min_rect_.add(placed);
  if (direction_ == Direction::TopDown)
    cursor_.y = placed.max.y + style_.item_spacing.y;
  else
    cursor_.x = placed.max.x + style_.item_spacing.x;
  // The toolkit window sizes itself (auto-resize, scrolling) by this.
  if (ImGuiWindow* window = GImGui->CurrentWindow)
    window->DC.CursorMaxPos = ImMax(window->DC.CursorMaxPos, im(placed.max));
}

Response Ui::allocate_exact_size(Point size, Sense sense) {
  const Rect rect = allocate_rect(size);
  return interact(rect, next_auto_id(), sense);
}

Response Ui::interact(const Rect& rect, WidgetId id, Sense sense) {
  return frame_.interact(rect, id, sense, enabled_);
}

Painter Ui::painter() const { return Painter(ImGui::GetWindowDrawList(), frame_.fonts()); }

Response Ui::label(std::string_view text, FontId font, Color32 colour, float wrap_width, Sense sense) {
  const Point size = text_size(frame_.fonts(), text, font, wrap_width);
  Response r = allocate_exact_size(size, sense);
  // A disabled region paints in the disabled text colour whatever `colour` was passed.
  if (r.visible) painter().text(r.rect.min, text, font, enabled_ ? colour : style_.visuals.disabled_text, wrap_width);
  return r;
}

Rect Ui::row_rect() const {
  const float top = direction_ == Direction::LeftToRight ? line_top_ : cursor_.y;
  return Rect(cursor_.x, top, max_rect_.max.x, top + style_.interact_height);
}

Rect Ui::column_rect() const {
  const float top = direction_ == Direction::LeftToRight ? line_top_ : cursor_.y;
  return Rect(cursor_.x, top, max_rect_.max.x, max_rect_.max.y);
}

// Only id, rect and enabled are set; the other Response fields keep their defaults.
Response Ui::region_response() const {
  Response r;
  r.id = id_;
  r.rect = min_rect_;
  r.enabled = enabled_;
  return r;
}

}  // namespace morvane::ui
