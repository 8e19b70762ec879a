#include "ui/toolkit/text_field.hpp"

#include <cmath>

#include "ui/toolkit/imgui_bridge.hpp"
#include "ui/toolkit/palette.hpp"

namespace morvane::ui {
namespace {

// The toolkit item behind our id: its text field takes ids from its own stack.
WidgetId field_item_id(WidgetId id) { return hash_id("##text_field", id); }
WidgetId focus_request_key(WidgetId id) { return hash_id("focus_request", id); }

// The field's text and what it does after an edit, for the toolkit's callback.
struct FieldEdit {
  std::string* text;
  const TextRewrite* rewrite;
};

int field_callback(ImGuiInputTextCallbackData* data) {
  auto* edit = static_cast<FieldEdit*>(data->UserData);
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    edit->text->resize(static_cast<std::size_t>(data->BufTextLen));
    data->Buf = edit->text->data();
  } else if (data->EventFlag == ImGuiInputTextFlags_CallbackEdit) {
    const std::string typed(data->Buf, static_cast<std::size_t>(data->BufTextLen));
    const std::string result = (*edit->rewrite)(typed);
    if (result != typed) {
      data->DeleteChars(0, data->BufTextLen);
      data->InsertChars(0, result.data(), result.data() + result.size());
    }
  }
  return 0;
}

// Whether the toolkit's edit buffer holds `text` as the field would read it
// in when activated (the same decoding, invalid bytes included).
bool state_holds(const ImGuiInputTextState& state, const std::string& text) {
  const char* at = text.data();
  const char* const end = at + text.size();
  int i = 0;
  while (at < end) {
    unsigned int c = 0;
    at += ImTextCharFromUtf8(&c, at, end);
    if (c == 0) break;
    if (i >= state.CurLenW || i >= state.TextW.Size || state.TextW[i] != static_cast<ImWchar>(c)) return false;
    ++i;
  }
  return i == state.CurLenW;
}

}  // namespace

void forget_stale_text_state(WidgetId item, const std::string& text) {
  ImGuiContext& g = *GImGui;
  // While the field is active its edit buffer is the text; it is read in
  // afresh on activation unless the toolkit finds its own record here.
  if (g.InputTextState.ID != item || g.ActiveId == item || state_holds(g.InputTextState, text)) return;
  g.InputTextState.ID = 0;
}

bool text_field_focused(WidgetId id) { return GImGui->ActiveId == field_item_id(id); }

void request_text_field_focus(Ui& ui, WidgetId id) { ui.memory().set<std::int64_t>(focus_request_key(id), 1); }

bool text_field_focus_pending(const Ui& ui, WidgetId id) { return ui.memory().contains(focus_request_key(id)); }

void release_text_field_focus(WidgetId id) {
  if (text_field_focused(id)) ImGui::ClearActiveID();
}

TextFieldLook framed_text_field_look(float width, FontId font) {
  const ImVec2 padding = ImGui::GetStyle().FramePadding;
  return {width, font, Point(padding.x, padding.y), palette::dark_fill, palette::field_selection, 3.0f,
          palette::outline, palette::light_text};
}

Point text_field_size(const FontTable& fonts, const TextFieldLook& look) {
  const auto [font, size] = fonts.find(look.font);
  const float font_size = font ? size : ImGui::GetFontSize();
  return Point(look.width, font_size + 2.0f * std::round(look.margin.y));
}

TextFieldResponse text_field(Ui& ui, WidgetId id, std::string& text, const TextFieldLook& look,
                             const TextFieldRules& rules) {
  ImGuiContext& g = *GImGui;
  ImFont* font = ui.frame().fonts().find(look.font).first;
  const bool enabled = rules.enabled && ui.enabled();
  const Point margin(std::round(look.margin.x), std::round(look.margin.y));
  const Rect rect = ui.allocate_rect(text_field_size(ui.frame().fonts(), look));

  const WidgetId item = field_item_id(id);
  forget_stale_text_state(item, text);
  const bool focus_requested = ui.memory().contains(focus_request_key(id));
  ui.memory().remove(focus_request_key(id));
  // A request activates the field the way keyboard navigation would: it
  // takes the focus in this frame with its whole text selected.
  const WidgetId saved_nav_input = g.NavActivateInputId;
  if (focus_requested && g.ActiveId != item && enabled) g.NavActivateInputId = item;

  StyleVarScope vars;
  vars.push(ImGuiStyleVar_FramePadding, im(margin))
      .push(ImGuiStyleVar_FrameBorderSize, look.border ? 1.0f : 0.0f)
      .push(ImGuiStyleVar_FrameRounding, look.rounding);
  StyleColourScope bg(ImGuiCol_FrameBg, to_straight(look.fill));
  StyleColourScope bg_hovered(ImGuiCol_FrameBgHovered, to_straight(look.fill));
  StyleColourScope bg_active(ImGuiCol_FrameBgActive, to_straight(look.fill));
  StyleColourScope border(ImGuiCol_Border, to_straight(look.border.value_or(Color32::transparent())));
  StyleColourScope selection(ImGuiCol_TextSelectedBg, to_straight(look.selection));
  StyleColourScope colour(ImGuiCol_Text, to_straight(enabled ? look.text.value_or(ui.text_colour())
                                                             : ui.style().visuals.disabled_text));
  TextFieldResponse r;
  {
    FontScope font_scope(font);
    IdScope id_scope(id);
    DisabledScope disabled(!enabled);
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    window->DC.CursorPos = im(rect.min);
    FieldEdit edit{&text, &rules.rewrite};
    const ImGuiInputTextFlags flags =
        ImGuiInputTextFlags_CallbackResize | (rules.rewrite ? ImGuiInputTextFlags_CallbackEdit : 0);
    ImGui::InputTextEx("##text_field", nullptr, text.data(), static_cast<int>(text.capacity()) + 1, im(rect.size()),
                       flags, field_callback, &edit);
    r.hovered = ImGui::IsItemHovered();
    r.changed = ImGui::IsItemEdited();
    r.lost_focus = ImGui::IsItemDeactivated();
    r.focused = ImGui::IsItemActive();
  }
  g.NavActivateInputId = saved_nav_input;

  r.id = item;
  r.rect = rect;
  return r;
}

}  // namespace morvane::ui
