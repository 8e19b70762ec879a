// The toolkit's windows, scroll areas, headers, check boxes and text fields.
//   tool_window           titled window over the panel
//   scroll_area           child window sized to its content, at most max
//   collapsing_header     painted title row, open state in memory
//   separator, check_box  painted
//   text_field            the toolkit's single-line editing
//   multiline_text_field  the toolkit's multi-line editing, text left to the caller
#include "ui/toolkit/stock_widgets.hpp"

#include <imgui_stdlib.h>

#include <cmath>
#include <string>

#include "ui/toolkit/containers.hpp"
#include "ui/toolkit/guards.hpp"
#include "ui/toolkit/text_field.hpp"

namespace morvane::ui {

namespace {

constexpr Color32 kLight = Color32::rgb(250, 248, 242);
constexpr Color32 kFieldFill = Color32::rgb(28, 28, 31);
constexpr Color32 kOutline = Color32::rgb(65, 70, 78);
constexpr Color32 kOutlineActive = Color32::rgb(150, 155, 165);
constexpr Color32 kAccent = Color32::rgb(232, 180, 100);

// The toolkit's widgets keep their ids under the region's id. These scopes
// close through a closing call like the guards': a failed check inside the
// widget then fails the frame instead of ending the host.
class IdScope {
 public:
  explicit IdScope(ImGuiID id) { ImGui::PushOverrideID(id); }
  ~IdScope() {
    close_.run([] { ImGui::PopID(); });
  }
  IdScope(const IdScope&) = delete;
  IdScope& operator=(const IdScope&) = delete;

 private:
  detail::ClosingCall close_;
};

class FontScope {
 public:
  FontScope(const FontTable& fonts, FontId id) {
    ImFont* font = fonts.find(id).first;
    if (font) ImGui::PushFont(font);
    pushed_ = font != nullptr;
  }
  ~FontScope() {
    if (pushed_) close_.run([] { ImGui::PopFont(); });
  }
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  detail::ClosingCall close_;
  bool pushed_;
};

// The field colours of the editor's windows.
class FieldColours {
 public:
  explicit FieldColours(Color32 text) {
    push(ImGuiCol_Text, text);
    push(ImGuiCol_FrameBg, kFieldFill);
    push(ImGuiCol_FrameBgHovered, kFieldFill);
    push(ImGuiCol_FrameBgActive, kFieldFill);
    push(ImGuiCol_Border, kOutline);
    push(ImGuiCol_TextSelectedBg, Color32::premultiplied(74, 96, 115, 200));
    push(ImGuiCol_ScrollbarBg, Color32::transparent());
    push(ImGuiCol_ScrollbarGrab, Color32::rgb(65, 70, 78));
    push(ImGuiCol_ScrollbarGrabHovered, Color32::rgb(100, 105, 112));
    push(ImGuiCol_ScrollbarGrabActive, Color32::rgb(150, 155, 165));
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
void place_stock_item(Ui& ui, ImVec2 size, ImRect& rect) {
  rect = ui.allocate_rect(size);
  ImGui::SetCursorScreenPos(rect.Min);
}

// Byte offset of the `chars`-th character of a UTF-8 text.
std::size_t byte_offset(std::string_view text, int chars) {
  std::size_t pos = 0;
  for (int n = 0; n < chars && pos < text.size(); ++n) {
    unsigned int c = 0;
    const int length = ImTextCharFromUtf8(&c, text.data() + pos, text.data() + text.size());
    pos += length > 0 ? static_cast<std::size_t>(length) : 1;
  }
  return pos;
}

// The field's own edit, rewritten in its buffer so that it shows at once
// (the toolkit keeps its own copy of a field's text while it is typed in).
int rewrite_edit(ImGuiInputTextCallbackData* data) {
  if (data->EventFlag != ImGuiInputTextFlags_CallbackEdit) return 0;
  const auto& rewrite = *static_cast<const TextRewrite*>(data->UserData);
  const std::string typed(data->Buf, static_cast<std::size_t>(data->BufTextLen));
  const std::string result = rewrite(typed);
  if (result != typed) {
    data->DeleteChars(0, data->BufTextLen);
    data->InsertChars(0, result.data(), result.data() + result.size());
  }
  return 0;
}

ImGuiWindow* child_of_item(ImGuiID item) {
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
  StyleColourScope text(ImGuiCol_Text, to_straight(kLight));
  StyleColourScope grip(ImGuiCol_ResizeGrip, to_straight(Color32::premultiplied(65, 70, 78, 200)));
  StyleColourScope grip_hovered(ImGuiCol_ResizeGripHovered, to_straight(kOutlineActive));
  StyleColourScope grip_active(ImGuiCol_ResizeGripActive, to_straight(kAccent));
  FontScope font(frame.fonts(), {14.0f, FontFamily::Proportional});
  // A content size gets the frame's padding and the title bar added.
  const float title_bar = ImGui::GetFontSize() + ImGui::GetStyle().FramePadding.y * 2.0f;
  const ImVec2 outer = look.outer_size ? look.size : ImVec2(look.size.x + 16.0f, look.size.y + 16.0f + title_bar);
  ImGui::SetNextWindowPos(look.first_pos, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(outer, look.resizable ? ImGuiCond_FirstUseEver : ImGuiCond_Always);
  WindowScope window(name.c_str(), flags);
  if (!window.shown()) return false;
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  Ui inner(frame, ImRect(origin, ImVec2(origin.x + avail.x, origin.y + avail.y)), Direction::TopDown, Align::Min,
           frame.base_style(), ImHashStr(name.c_str()));
  body(inner);
  return true;
}

void scroll_area(Ui& ui, std::string_view id_text, float max_height, const std::function<void(Ui&)>& body) {
  const ImGuiID id = ui.make_id(id_text);
  const ImGuiID height_key = ImHashStr("content_height", 0, id);
  const float content = static_cast<float>(ui.memory().get_or<double>(height_key, max_height));
  const float height = std::max(1.0f, std::min(max_height, content));
  // The bar shows only when the content overflows (as measured last frame),
  // but its strip is always reserved: rows keep their width either way.
  constexpr float kBarWidth = 14.0f;
  ImRect rect;
  place_stock_item(ui, ImVec2(ui.max_rect().GetWidth(), height), rect);
  StyleVarScope vars;
  vars.push(ImGuiStyleVar_WindowPadding, ImVec2(0, 0)).push(ImGuiStyleVar_ScrollbarSize, kBarWidth);
  StyleColourScope child_bg(ImGuiCol_ChildBg, 0);
  StyleColourScope bar_bg(ImGuiCol_ScrollbarBg, 0);
  StyleColourScope grab(ImGuiCol_ScrollbarGrab, to_straight(Color32::rgb(65, 70, 78)));
  const bool overflows = content > height + 0.5f;
  const bool shown = ImGui::BeginChild(
      id, rect.GetSize(), false, overflows ? ImGuiWindowFlags_AlwaysVerticalScrollbar : ImGuiWindowFlags_NoScrollbar);
  if (shown) {
    // Containers that bring their window to the front each frame would
    // otherwise leave the area behind them for hovering.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x - (overflows ? 0.0f : kBarWidth);
    Ui inner(ui.frame(), ImRect(origin, ImVec2(origin.x + width, origin.y + 100000.0f)), Direction::TopDown,
             Align::Min, ui.style(), id, ui.enabled());
    body(inner);
    ui.memory().set(height_key, static_cast<double>(inner.min_rect().GetHeight()));
  }
  ImGui::EndChild();
}

void collapsing_header(Ui& ui, std::string_view title, FontId font, Color32 colour, bool default_open,
                       const std::function<void(Ui&)>& body) {
  const ImGuiID id = ui.make_id(title);
  bool open = ui.memory().get_or<std::int64_t>(id, default_open ? 1 : 0) != 0;
  const ImVec2 text = text_size(ui.frame().fonts(), title, font);
  const float height = std::max(ui.style().interact_height, text.y);
  const ImRect rect = ui.allocate_rect(ImVec2(ui.max_rect().GetWidth(), height));
  Response r = ui.interact(rect, id, Sense::Click);
  if (r.clicked) {
    open = !open;
    ui.memory().set<std::int64_t>(id, open ? 1 : 0);
  }
  if (r.visible) {
    const Painter painter = ui.painter();
    if (r.hovered) painter.rect_filled(rect, 3.0f, Color32::rgb(36, 36, 40));
    const ImVec2 c(rect.Min.x + 8.0f, rect.GetCenter().y);
    ImVec2 points[3];
    if (open) {
      points[0] = ImVec2(c.x - 4.0f, c.y - 2.5f);
      points[1] = ImVec2(c.x + 4.0f, c.y - 2.5f);
      points[2] = ImVec2(c.x, c.y + 3.0f);
    } else {
      points[0] = ImVec2(c.x - 2.5f, c.y - 4.0f);
      points[1] = ImVec2(c.x + 3.0f, c.y);
      points[2] = ImVec2(c.x - 2.5f, c.y + 4.0f);
    }
    painter.convex_polygon(points, colour, {});
    painter.text(ImVec2(rect.Min.x + 18.0f, rect.GetCenter().y - text.y * 0.5f), title, font,
                 ui.enabled() ? colour : ui.style().visuals.disabled_text);
  }
  if (open) body(ui);
}

std::string elide_text(const FontTable& fonts, std::string_view text, FontId font, float max_width) {
  if (text_size(fonts, text, font).x <= max_width) return std::string(text);
  static constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
  // Whole characters only: drop them from the end until the rest fits.
  std::size_t keep = text.size();
  while (keep > 0) {
    do --keep;
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80);
    std::string cut = std::string(text.substr(0, keep)) + std::string(kEllipsis);
    if (text_size(fonts, cut, font).x <= max_width) return cut;
  }
  return std::string(kEllipsis);
}

Response elided_label(Ui& ui, std::string_view text, FontId font, Color32 colour, float max_width, Sense sense) {
  const std::string shown = elide_text(ui.frame().fonts(), text, font, max_width);
  Response r = ui.label(shown, font, colour, 0.0f, sense);
  if (shown != text)
    tooltip_on_hover(ui, r, popup_frame(ui.style()),
                     [&](Ui& tip) { tip.label(text, font, Color32::rgb(250, 248, 242)); });
  return r;
}

void separator(Ui& ui, float spacing) {
  const ImRect rect = ui.allocate_rect(ImVec2(ui.max_rect().GetWidth(), spacing));
  const float y = std::floor(rect.GetCenter().y) + 0.5f;
  ui.painter().line_segment(ImVec2(rect.Min.x, y), ImVec2(rect.Max.x, y), {1.0f, Color32::rgb(60, 60, 60)});
}

Response check_box(Ui& ui, bool& value, std::string_view label, FontId font, Color32 colour) {
  constexpr float kBox = 14.0f;
  constexpr float kGap = 6.0f;
  const ImVec2 text = label.empty() ? ImVec2(0, 0) : text_size(ui.frame().fonts(), label, font);
  const float width = kBox + (label.empty() ? 0.0f : kGap + text.x);
  const ImRect rect = ui.allocate_rect(ImVec2(width, std::max(ui.style().interact_height, text.y)));
  Response r = ui.interact(rect, ui.next_auto_id(), Sense::Click);
  if (r.clicked) {
    value = !value;
    r.mark_changed();
  }
  if (!r.visible) return r;
  const Painter painter = ui.painter();
  const ImRect box(ImVec2(rect.Min.x, rect.GetCenter().y - kBox * 0.5f),
                   ImVec2(rect.Min.x + kBox, rect.GetCenter().y + kBox * 0.5f));
  const bool enabled = ui.enabled();
  painter.rect_filled(box, 2.0f, kFieldFill);
  painter.rect_stroke(box, 2.0f, {1.0f, enabled && r.hovered ? kOutlineActive : kOutline});
  if (value) {
    const ImVec2 tick[3] = {ImVec2(box.Min.x + 3.0f, box.GetCenter().y), ImVec2(box.Min.x + 6.0f, box.Max.y - 3.5f),
                            ImVec2(box.Max.x - 3.0f, box.Min.y + 3.5f)};
    painter.polyline(tick, {2.0f, enabled ? kAccent : ui.style().visuals.disabled_text});
  }
  if (!label.empty())
    painter.text(ImVec2(box.Max.x + kGap, rect.GetCenter().y - text.y * 0.5f), label, font,
                 enabled ? colour : ui.style().visuals.disabled_text);
  return r;
}

TextFieldResponse text_field(Ui& ui, std::string_view id_text, std::string& text, float width, FontId font,
                             bool enabled, const TextRewrite& rewrite) {
  enabled = enabled && ui.enabled();
  FontScope font_scope(ui.frame().fonts(), font);
  const ImGuiStyle& imgui_style = ImGui::GetStyle();
  ImRect rect;
  place_stock_item(ui, ImVec2(width, ImGui::GetFontSize() + imgui_style.FramePadding.y * 2.0f), rect);
  FieldColours colours(enabled ? kLight : ui.style().visuals.disabled_text);
  IdScope id(ui.id());
  ImGui::BeginDisabled(!enabled);
  ImGui::SetNextItemWidth(width);
  const std::string label = "##" + std::string(id_text);
  forget_stale_text_state(ImGui::GetID(label.c_str()), text);
  TextFieldResponse r;
  if (rewrite)
    r.changed = ImGui::InputText(label.c_str(), &text, ImGuiInputTextFlags_CallbackEdit, rewrite_edit,
                                 const_cast<TextRewrite*>(&rewrite));
  else
    r.changed = ImGui::InputText(label.c_str(), &text);
  r.lost_focus = ImGui::IsItemDeactivated();
  r.focused = ImGui::IsItemActive();
  ImGui::EndDisabled();
  return r;
}

TextFieldResponse multiline_text_field(Ui& ui, std::string_view id_text, std::string& text, ImVec2 size,
                                       FontId font, MultilineLayout& layout) {
  const bool enabled = ui.enabled();
  FontScope font_scope(ui.frame().fonts(), font);
  ImRect rect;
  place_stock_item(ui, size, rect);
  // The field draws no text of its own: the caller colours it.
  FieldColours colours(Color32::transparent());
  StyleVarScope vars;
  vars.push(ImGuiStyleVar_FramePadding, ImVec2(4.0f, 4.0f)).push(ImGuiStyleVar_ScrollbarSize, 14.0f);
  IdScope id_scope(ui.id());
  ImGui::BeginDisabled(!enabled);
  const std::string label = "##" + std::string(id_text);
  const ImGuiID id = ImGui::GetID(label.c_str());
  forget_stale_text_state(id, text);
  TextFieldResponse r;
  r.changed = ImGui::InputTextMultiline(label.c_str(), &text, size, ImGuiInputTextFlags_AllowTabInput);
  r.lost_focus = ImGui::IsItemDeactivated();
  r.focused = ImGui::IsItemActive();
  ImGui::EndDisabled();

  layout = {};
  ImGuiWindow* child = child_of_item(id);
  if (!child) return r;
  const ImGuiInputTextState* state = ImGui::GetInputTextState(id);
  layout.active = r.focused && state;
  const float scroll_x = layout.active ? state->ScrollX : 0.0f;
  layout.draw_list = child->DrawList;
  layout.clip = child->InnerClipRect;
  layout.text_origin = ImVec2(child->Pos.x + 4.0f - scroll_x, child->Pos.y + 4.0f - child->Scroll.y);
  if (layout.active) {
    layout.cursor_chars = state->GetCursorPos();
    layout.cursor_visible = state->CursorAnim <= 0.0f || std::fmod(state->CursorAnim, 1.2f) <= 0.8f;
    if (layout.cursor_visible) {
      // The cursor, which the field draws in the (hidden) text colour.
      const std::size_t at = byte_offset(text, layout.cursor_chars);
      const std::size_t line_start = text.rfind('\n', at == 0 ? std::string::npos : at - 1);
      const std::size_t begin = line_start == std::string::npos ? 0 : line_start + 1;
      int lines = 0;
      for (std::size_t i = 0; i < begin; ++i) lines += text[i] == '\n';
      const auto [imfont, font_size] = ui.frame().fonts().find(font);
      const float x =
          imfont ? imfont->CalcTextSizeA(font_size, FLT_MAX, 0.0f, text.data() + begin, text.data() + at).x : 0.0f;
      const ImVec2 top(layout.text_origin.x + x, layout.text_origin.y + lines * font_size);
      layout.draw_list->PushClipRect(layout.clip.Min, layout.clip.Max, true);
      layout.draw_list->AddLine(ImVec2(std::floor(top.x) + 0.5f, top.y),
                                ImVec2(std::floor(top.x) + 0.5f, top.y + font_size - 1.0f), to_straight(kLight));
      layout.draw_list->PopClipRect();
    }
  }
  return r;
}

}  // namespace morvane::ui
