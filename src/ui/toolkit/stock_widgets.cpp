// The toolkit's windows, scroll areas, headers, check boxes and the
// multi-line text field.
//   tool_window           titled window over the panel
//   scroll_area           child window sized to its content, at most max
//   collapsing_header     painted title row, open state in memory
//   separator, check_box  painted
//   multiline_text_field  the toolkit's multi-line editing, text left to the caller
#include "ui/toolkit/stock_widgets.hpp"

#include <cmath>
#include <string>

#include "ui/toolkit/containers.hpp"
#include "ui/toolkit/imgui_bridge.hpp"
#include "ui/toolkit/palette.hpp"

#include <imgui_stdlib.h>

namespace morvane::ui {

namespace {

// The field colours of the editor's windows.
class FieldColours {
 public:
  // Pushes ten colours, each counted in count_, and two style variables into vars_. The destructor
  // pops exactly count_ colours, so every colour push must go through push.
  explicit FieldColours(Color32 text) {
    push(ImGuiCol_Text, text);
    push(ImGuiCol_FrameBg, palette::dark_fill);
    push(ImGuiCol_FrameBgHovered, palette::dark_fill);
    push(ImGuiCol_FrameBgActive, palette::dark_fill);
    push(ImGuiCol_Border, palette::outline);
    push(ImGuiCol_TextSelectedBg, palette::field_selection);
    push(ImGuiCol_ScrollbarBg, Color32::transparent());
    push(ImGuiCol_ScrollbarGrab, palette::outline);
    push(ImGuiCol_ScrollbarGrabHovered, Color32::rgb(100, 105, 112));
    push(ImGuiCol_ScrollbarGrabActive, palette::outline_active);
    vars_.push(ImGuiStyleVar_FrameBorderSize, 1.0f).push(ImGuiStyleVar_FrameRounding, 3.0f);
  }
  ~FieldColours() {
    close_.run([this] { ImGui::PopStyleColor(count_); });
  }
  FieldColours(const FieldColours&) = delete;
  FieldColours& operator=(const FieldColours&) = delete;

 private:
  void push(ImGuiCol index, Color32 colour) {
    ImGui::PushStyleColor(index, to_straight(colour));
    ++count_;
  }
  detail::ClosingCall close_;
  StyleVarScope vars_;
  int count_ = 0;
};

// Places the toolkit's next item at `rect` and hands the space to the region.
void place_stock_item(Ui& ui, Point size, Rect& rect) {
  // The region reserves the space first. Moving ImGui's cursor to the space's corner makes the
  // next ImGui item land on that same rectangle.
  rect = ui.allocate_rect(size);
  ImGui::SetCursorScreenPos(im(rect.min));
}

// Byte offset of the `chars`-th character of a UTF-8 text.
std::size_t byte_offset(std::string_view text, int chars) {
  std::size_t pos = 0;
  for (int n = 0; n < chars && pos < text.size(); ++n) {
    unsigned int c = 0;
    const int length = ImTextCharFromUtf8(&c, text.data() + pos, text.data() + text.size());
    // A byte that does not decode still moves on by one, so the loop always ends. A count past the
    // end gives text.size(). For "é!" with chars = 1, the two-byte é gives 2.
    pos += length > 0 ? static_cast<std::size_t>(length) : 1;
  }
  return pos;
}

// The field's own edit, rewritten in its buffer so that it shows at once
// (the toolkit keeps its own copy of a field's text while it is typed in).
ImGuiWindow* child_of_item(WidgetId item) {
  // Scans every window for the child that ImGui made for item under the current window; gives null
  // when none matches.
  ImGuiContext& g = *GImGui;
  for (ImGuiWindow* w : g.Windows)
    if (w->ParentWindow == g.CurrentWindow && w->ChildId == item) return w;
  return nullptr;
}

}  // namespace

bool tool_window(Frame& frame, std::string_view title, const ToolWindowLook& look,
                 const std::function<void(Ui&)>& body) {
  const Style& style = frame.base_style();
  const std::string name(title);
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                           ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
  if (!look.resizable) flags |= ImGuiWindowFlags_NoResize;
  StyleVarScope vars;
  vars.push(ImGuiStyleVar_WindowPadding, ImVec2(8.0f, 8.0f))
      .push(ImGuiStyleVar_WindowRounding, style.visuals.window_rounding)
      .push(ImGuiStyleVar_WindowBorderSize, 1.0f)
      .push(ImGuiStyleVar_WindowMinSize, ImVec2(120.0f, 80.0f));
  StyleColourScope bg(ImGuiCol_WindowBg, to_straight(style.visuals.window_fill));
  StyleColourScope border(ImGuiCol_Border, to_straight(style.visuals.window_stroke.colour));
  StyleColourScope title_bg(ImGuiCol_TitleBg, to_straight(Color32::rgb(36, 36, 40)));
  StyleColourScope title_active(ImGuiCol_TitleBgActive, to_straight(Color32::rgb(50, 50, 55)));
  StyleColourScope text(ImGuiCol_Text, to_straight(palette::light_text));
  StyleColourScope grip(ImGuiCol_ResizeGrip, to_straight(Color32::premultiplied(65, 70, 78, 200)));
  StyleColourScope grip_hovered(ImGuiCol_ResizeGripHovered, to_straight(palette::outline_active));
  StyleColourScope grip_active(ImGuiCol_ResizeGripActive, to_straight(palette::accent));
  // The title font is set before GetFontSize is read below, so the title bar height follows that
  // font.
  FontScope font(frame.fonts().find({14.0f, FontFamily::Proportional}).first);
  // A content size gets the frame's padding and the title bar added.
  const float title_bar = ImGui::GetFontSize() + ImGui::GetStyle().FramePadding.y * 2.0f;
  // A content size gets 8 points of padding on each side plus the title bar. With a title bar of
  // 20, a 300 by 200 content gives a 316 by 236 window.
  const Point outer = look.outer_size ? look.size : Point(look.size.x + 16.0f, look.size.y + 16.0f + title_bar);
  ImGui::SetNextWindowPos(im(look.first_pos), ImGuiCond_FirstUseEver);
  // A resizable window takes the size only the first time and keeps the user's size after that; a
  // fixed one is forced to the size every frame.
  ImGui::SetNextWindowSize(im(outer), look.resizable ? ImGuiCond_FirstUseEver : ImGuiCond_Always);
  WindowScope window(name.c_str(), flags);
  if (!window.shown()) return false;
  const Point origin = from_im(ImGui::GetCursorScreenPos());
  const Point avail = from_im(ImGui::GetContentRegionAvail());
  // The body's region is the window's content area, with ids derived from the hashed title.
  Ui inner(frame, Rect(origin, Point(origin.x + avail.x, origin.y + avail.y)), Direction::TopDown, Align::Min,
           frame.base_style(), hash_id(name));
  body(inner);
  return true;
}

void scroll_area(Ui& ui, std::string_view id_text, float max_height, const std::function<void(Ui&)>& body) {
  const WidgetId id = ui.make_id(id_text);
  const WidgetId height_key = hash_id("content_height", id);
  // The content height measured last frame, or max_height when none is stored yet, so a new area
  // starts at its full height.
  const float content = static_cast<float>(ui.memory().get_or<double>(height_key, max_height));
  // At least one point tall, even for empty content.
  const float height = std::max(1.0f, std::min(max_height, content));
  // The bar shows only when the content overflows (as measured last frame),
  // but its strip is always reserved: rows keep their width either way.
  constexpr float kBarWidth = 14.0f;
  Rect rect;
  place_stock_item(ui, Point(ui.max_rect().width(), height), rect);
  StyleVarScope vars;
  vars.push(ImGuiStyleVar_WindowPadding, ImVec2(0, 0)).push(ImGuiStyleVar_ScrollbarSize, kBarWidth);
  StyleColourScope child_bg(ImGuiCol_ChildBg, 0);
  StyleColourScope bar_bg(ImGuiCol_ScrollbarBg, 0);
  StyleColourScope grab(ImGuiCol_ScrollbarGrab, to_straight(palette::outline));
  // Half a point of slack stops rounding in the measured height from toggling the bar. With
  // max_height 200, content measured at 300 gives height 200 and a bar; content at 150 gives
  // height 150 and no bar.
  const bool overflows = content > height + 0.5f;
  ChildWindowScope child(id, im(rect.size()),
                         overflows ? ImGuiWindowFlags_AlwaysVerticalScrollbar : ImGuiWindowFlags_NoScrollbar);
  if (child.shown()) {
    // Containers that bring their window to the front each frame would
    // otherwise leave the area behind them for hovering.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    const Point origin = from_im(ImGui::GetCursorScreenPos());
    // Without a bar, the bar's strip is taken off by hand, so rows get the same width whether or
    // not the bar shows.
    const float width = ImGui::GetContentRegionAvail().x - (overflows ? 0.0f : kBarWidth);
    // 100000 points of height leave the content effectively unbounded; its real height is read
    // back from min_rect.
    Ui inner(ui.frame(), Rect(origin, Point(origin.x + width, origin.y + 100000.0f)), Direction::TopDown,
             Align::Min, ui.style(), id, ui.enabled());
    body(inner);
    // Stored for the next frame's sizing, so a change in content height shows one frame late. It
    // is stored only while the child shows.
    ui.memory().set(height_key, static_cast<double>(inner.min_rect().height()));
  }
}

void collapsing_header(Ui& ui, std::string_view title, FontId font, Color32 colour, bool default_open,
                       const std::function<void(Ui&)>& body) {
  const WidgetId id = ui.make_id(title);
  // The open state is an int64 under the header's own id. A missing entry, or one holding another
  // type, gives default_open.
  bool open = ui.memory().get_or<std::int64_t>(id, default_open ? 1 : 0) != 0;
  const Point text = text_size(ui.frame().fonts(), title, font);
  const float height = std::max(ui.style().interact_height, text.y);
  const Rect rect = ui.allocate_rect(Point(ui.max_rect().width(), height));
  Response r = ui.interact(rect, id, Sense::Click);
  // A click flips the state and stores it at once, so body already follows the new state in this
  // frame.
  if (r.clicked) {
    open = !open;
    ui.memory().set<std::int64_t>(id, open ? 1 : 0);
  }
  if (r.visible) {
    const Painter painter = ui.painter();
    if (r.hovered) painter.rect_filled(rect, 3.0f, Color32::rgb(36, 36, 40));
    const Point c(rect.min.x + 8.0f, rect.centre().y);
    Point points[3];
    // Open gives a triangle pointing down, 8 wide and 5.5 high; closed gives one pointing right, 8
    // high and 5.5 wide. Both sit around c.
    if (open) {
      points[0] = Point(c.x - 4.0f, c.y - 2.5f);
      points[1] = Point(c.x + 4.0f, c.y - 2.5f);
      points[2] = Point(c.x, c.y + 3.0f);
    } else {
      points[0] = Point(c.x - 2.5f, c.y - 4.0f);
      points[1] = Point(c.x + 3.0f, c.y);
      points[2] = Point(c.x - 2.5f, c.y + 4.0f);
    }
    painter.convex_polygon(points, colour, {});
    painter.text(Point(rect.min.x + 18.0f, rect.centre().y - text.y * 0.5f), title, font,
                 ui.enabled() ? colour : ui.style().visuals.disabled_text);
  }
  // The body is laid out in the header's own region, below the header row.
  if (open) body(ui);
}

std::string elide_text(const FontTable& fonts, std::string_view text, FontId font, float max_width) {
  if (text_size(fonts, text, font).x <= max_width) return std::string(text);
  static constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
  // Whole characters only: drop them from the end until the rest fits.
  std::size_t keep = text.size();
  while (keep > 0) {
    // Steps back one byte, then back over UTF-8 continuation bytes (10xxxxxx), so keep lands on a
    // character's first byte and no character is split.
    do --keep;
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80);
    std::string cut = std::string(text.substr(0, keep)) + std::string(kEllipsis);
    // Each shorter candidate is measured with kEllipsis appended. For "abcd" where only two
    // letters fit, "abc" is tried first, then "ab", and "ab" plus kEllipsis is returned.
    if (text_size(fonts, cut, font).x <= max_width) return cut;
  }
  // When not even one character fits, kEllipsis alone is returned, even if it is wider than
  // max_width.
  return std::string(kEllipsis);
}

Response elided_label(Ui& ui, std::string_view text, FontId font, Color32 colour, float max_width, Sense sense) {
  const std::string shown = elide_text(ui.frame().fonts(), text, font, max_width);
  Response r = ui.label(shown, font, colour, 0.0f, sense);
  // The tooltip with the full text is added only when something was cut.
  if (shown != text)
    tooltip_on_hover(ui, r, popup_frame(ui.style()),
                     [&](Ui& tip) { tip.label(text, font, palette::light_text); });
  return r;
}

void separator(Ui& ui, float spacing) {
  const Rect rect = ui.allocate_rect(Point(ui.max_rect().width(), spacing));
  // Flooring and then adding half a point puts a one-point line on a pixel centre: a centre of
  // 10.7 draws at 10.5.
  const float y = std::floor(rect.centre().y) + 0.5f;
  ui.painter().line_segment(Point(rect.min.x, y), Point(rect.max.x, y), {1.0f, Color32::rgb(60, 60, 60)});
}

Response check_box(Ui& ui, bool& value, std::string_view label, FontId font, Color32 colour) {
  constexpr float kBox = 14.0f;
  constexpr float kGap = 6.0f;
  const Point text = label.empty() ? Point(0, 0) : text_size(ui.frame().fonts(), label, font);
  const float width = kBox + (label.empty() ? 0.0f : kGap + text.x);
  const Rect rect = ui.allocate_rect(Point(width, std::max(ui.style().interact_height, text.y)));
  Response r = ui.interact(rect, ui.next_auto_id(), Sense::Click);
  if (r.clicked) {
    value = !value;
    r.mark_changed();
  }
  if (!r.visible) return r;
  const Painter painter = ui.painter();
  const Rect box(Point(rect.min.x, rect.centre().y - kBox * 0.5f),
                   Point(rect.min.x + kBox, rect.centre().y + kBox * 0.5f));
  const bool enabled = ui.enabled();
  painter.rect_filled(box, 2.0f, palette::dark_fill);
  painter.rect_stroke(box, 2.0f, {1.0f, enabled && r.hovered ? palette::outline_active : palette::outline});
  if (value) {
    const Point tick[3] = {Point(box.min.x + 3.0f, box.centre().y), Point(box.min.x + 6.0f, box.max.y - 3.5f),
                            Point(box.max.x - 3.0f, box.min.y + 3.5f)};
    painter.polyline(tick, {2.0f, enabled ? palette::accent : ui.style().visuals.disabled_text});
  }
  if (!label.empty())
    painter.text(Point(box.max.x + kGap, rect.centre().y - text.y * 0.5f), label, font,
                 enabled ? colour : ui.style().visuals.disabled_text);
  return r;
}

TextFieldResponse multiline_text_field(Ui& ui, std::string_view id_text, std::string& text, Point size,
                                       FontId font, MultilineLayout& layout) {
  const bool enabled = ui.enabled();
  // The field's ImGui layout uses the same font that the cursor position is measured with below.
  FontScope font_scope(ui.frame().fonts().find(font).first);
  Rect rect;
  place_stock_item(ui, size, rect);
  // The field draws no text of its own: the caller colours it.
  FieldColours colours(Color32::transparent());
  StyleVarScope vars;
  vars.push(ImGuiStyleVar_FramePadding, ImVec2(4.0f, 4.0f)).push(ImGuiStyleVar_ScrollbarSize, 14.0f);
  // The region's id goes on ImGui's id stack, so the id read below is the one InputTextMultiline
  // uses for its state and its child window.
  IdScope id_scope(ui.id());
  std::optional<DisabledScope> disabled(std::in_place, !enabled);
  // The "##" prefix keeps the label text from showing while it still feeds the id.
  const std::string label = "##" + std::string(id_text);
  const WidgetId id = ImGui::GetID(label.c_str());
  forget_stale_text_state(id, text);
  TextFieldResponse r;
  r.changed = ImGui::InputTextMultiline(label.c_str(), &text, im(size), ImGuiInputTextFlags_AllowTabInput);
  r.lost_focus = ImGui::IsItemDeactivated();
  r.focused = ImGui::IsItemActive();
  // Disabling ends right after the field, before the cursor is drawn.
  disabled.reset();

  // Reset every frame. When the child window is not found, the caller gets an empty painter and
  // must check for it.
  layout = {};
  ImGuiWindow* child = child_of_item(id);
  if (!child) return r;
  const ImGuiInputTextState* state = ImGui::GetInputTextState(id);
  // Active only while the field is focused and ImGui holds an edit state for it; scroll_x and the
  // cursor are read only then.
  layout.active = r.focused && state;
  const float scroll_x = layout.active ? state->ScrollX : 0.0f;
  layout.painter.emplace(child->DrawList, ui.frame().fonts());
  layout.clip = from_im(child->InnerClipRect);
  // The 4 points match the FramePadding pushed above. The child's scroll is subtracted so
  // text_origin follows scrolling.
  layout.text_origin = Point(child->Pos.x + 4.0f - scroll_x, child->Pos.y + 4.0f - child->Scroll.y);
  if (layout.active) {
    layout.cursor_chars = state->GetCursorPos();
    // The cursor blinks on a 1.2-second cycle and shows for the first 0.8 seconds of each cycle; a
    // CursorAnim at or below zero shows it steadily.
    layout.cursor_visible = state->CursorAnim <= 0.0f || std::fmod(state->CursorAnim, 1.2f) <= 0.8f;
    if (layout.cursor_visible) {
      // The cursor, which the field draws in the (hidden) text colour.
      const std::size_t at = byte_offset(text, layout.cursor_chars);
      // Searching from the byte before the cursor finds the newline that ends the previous line,
      // so a cursor just after a newline starts a fresh line.
      const std::size_t line_start = text.rfind('\n', at == 0 ? std::string::npos : at - 1);
      const std::size_t begin = line_start == std::string::npos ? 0 : line_start + 1;
      int lines = 0;
      for (std::size_t i = 0; i < begin; ++i) lines += text[i] == '\n';
      const auto [imfont, font_size] = ui.frame().fonts().find(font);
      const float x =
          imfont ? imfont->CalcTextSizeA(font_size, FLT_MAX, 0.0f, text.data() + begin, text.data() + at).x : 0.0f;
      // Each line is taken as font_size tall. For "ab", a newline, then "cd", with the cursor
      // after "c": at is 4, begin is 3, lines is 1, and x is the width of "c".
      const Point top(layout.text_origin.x + x, layout.text_origin.y + lines * font_size);
      ClipScope clip(*layout.painter, layout.clip);
      // The floor plus half a point puts the one-point line on a pixel centre, and the line is
      // clipped to the field's inner area.
      child->DrawList->AddLine(ImVec2(std::floor(top.x) + 0.5f, top.y), ImVec2(std::floor(top.x) + 0.5f, top.y + font_size - 1.0f),
                              to_straight(palette::light_text));
    }
  }
  return r;
}

}  // namespace morvane::ui
