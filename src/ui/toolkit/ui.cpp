#include "ui/toolkit/ui.hpp"

namespace morvane::ui {

Ui::Ui(Frame& frame, const ImRect& max_rect, Direction direction, Align cross, Style style, ImGuiID id,
       bool enabled)
    : frame_(frame), max_rect_(max_rect), min_rect_(max_rect.Min, max_rect.Min), cursor_(max_rect.Min),
      line_top_(max_rect.Min.y), line_bottom_(max_rect.Min.y + style.interact_height), direction_(direction),
      cross_(cross), style_(std::move(style)), id_(id), enabled_(enabled) {
  if (direction_ == Direction::LeftToRight) min_rect_ = ImRect(cursor_.x, line_top_, cursor_.x, line_bottom_);
}

ImGuiID Ui::make_id(std::string_view text) const { return ImHashStr(text.data(), text.size(), id_); }
ImGuiID Ui::make_id(int number) const { return ImHashData(&number, sizeof number, id_); }

ImGuiID Ui::next_auto_id() {
  const int n = ++auto_ids_;
  return ImHashData(&n, sizeof n, ImHashStr("auto", 0, id_));
}

ImGuiID Ui::child_id() {
  const int n = ++children_;
  return ImHashData(&n, sizeof n, ImHashStr("child", 0, id_));
}

void Ui::add_space(float amount) {
  if (direction_ == Direction::TopDown) {
    cursor_.y += amount;
    min_rect_.Max.y = ImMax(min_rect_.Max.y, cursor_.y);
  } else {
    cursor_.x += amount;
    min_rect_.Max.x = ImMax(min_rect_.Max.x, cursor_.x);
  }
}

void Ui::set_min_width(float width) {
  min_rect_.Max.x = ImMax(min_rect_.Max.x, min_rect_.Min.x + width);
  max_rect_.Max.x = ImMax(max_rect_.Max.x, max_rect_.Min.x + width);
}

void Ui::set_width(float width) {
  max_rect_.Max.x = max_rect_.Min.x + width;
  min_rect_.Max.x = ImMax(min_rect_.Max.x, max_rect_.Max.x);
}

ImRect Ui::allocate_rect(ImVec2 size) {
  ImVec2 min;
  if (direction_ == Direction::TopDown) {
    min.x = cross_ == Align::Center ? (max_rect_.Min.x + max_rect_.Max.x - size.x) * 0.5f : max_rect_.Min.x;
    min.y = cursor_.y;
  } else {
    min.x = cursor_.x;
    min.y = (line_top_ + line_bottom_ - size.y) * 0.5f;
  }
  const ImRect placed(min, ImVec2(min.x + size.x, min.y + size.y));
  advance(placed);
  return placed;
}

void Ui::advance(const ImRect& placed) {
  min_rect_.Add(placed);
  if (direction_ == Direction::TopDown)
    cursor_.y = placed.Max.y + style_.item_spacing.y;
  else
    cursor_.x = placed.Max.x + style_.item_spacing.x;
  // The toolkit window sizes itself (auto-resize, scrolling) by this.
  if (ImGuiWindow* window = GImGui->CurrentWindow)
    window->DC.CursorMaxPos = ImMax(window->DC.CursorMaxPos, placed.Max);
}

Response Ui::allocate_exact_size(ImVec2 size, Sense sense) {
  const ImRect rect = allocate_rect(size);
  return interact(rect, next_auto_id(), sense);
}

Response Ui::interact(const ImRect& rect, ImGuiID id, Sense sense) {
  return frame_.interact(rect, id, sense, enabled_);
}

Painter Ui::painter() const { return Painter(ImGui::GetWindowDrawList(), frame_.fonts()); }

Response Ui::label(std::string_view text, FontId font, Color32 colour, float wrap_width, Sense sense) {
  const ImVec2 size = text_size(frame_.fonts(), text, font, wrap_width);
  Response r = allocate_exact_size(size, sense);
  if (r.visible) painter().text(r.rect.Min, text, font, enabled_ ? colour : style_.visuals.disabled_text, wrap_width);
  return r;
}

ImRect Ui::row_rect() const {
  const float top = direction_ == Direction::LeftToRight ? line_top_ : cursor_.y;
  return ImRect(cursor_.x, top, max_rect_.Max.x, top + style_.interact_height);
}

ImRect Ui::column_rect() const {
  const float top = direction_ == Direction::LeftToRight ? line_top_ : cursor_.y;
  return ImRect(cursor_.x, top, max_rect_.Max.x, max_rect_.Max.y);
}

Response Ui::region_response() const {
  Response r;
  r.id = id_;
  r.rect = min_rect_;
  r.enabled = enabled_;
  return r;
}

}  // namespace morvane::ui
