#include "ui/toolkit/text_field.hpp"

#include <cmath>

#include "ui/toolkit/guards.hpp"

namespace morvane::ui {
namespace {

// The toolkit item behind our id: its text field takes ids from its own stack.
ImGuiID field_item_id(ImGuiID id) { return ImHashStr("##text_field", 0, id); }
ImGuiID focus_request_key(ImGuiID id) { return ImHashStr("focus_request", 0, id); }

int grow_string(ImGuiInputTextCallbackData* data) {
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    auto* text = static_cast<std::string*>(data->UserData);
    text->resize(static_cast<std::size_t>(data->BufTextLen));
    data->Buf = text->data();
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

void forget_stale_text_state(ImGuiID item, const std::string& text) {
  ImGuiContext& g = *GImGui;
  // While the field is active its edit buffer is the text; it is read in
  // afresh on activation unless the toolkit finds its own record here.
  if (g.InputTextState.ID != item || g.ActiveId == item || state_holds(g.InputTextState, text)) return;
  g.InputTextState.ID = 0;
}

bool text_field_focused(ImGuiID id) { return GImGui->ActiveId == field_item_id(id); }

void request_text_field_focus(Ui& ui, ImGuiID id) { ui.memory().set<std::int64_t>(focus_request_key(id), 1); }

bool text_field_focus_pending(const Ui& ui, ImGuiID id) { return ui.memory().contains(focus_request_key(id)); }

void release_text_field_focus(ImGuiID id) {
  if (text_field_focused(id)) ImGui::ClearActiveID();
}

ImVec2 text_field_size(const FontTable& fonts, const TextFieldLook& look) {
  const auto [font, size] = fonts.find(look.font);
  const float font_size = font ? size : ImGui::GetFontSize();
  return ImVec2(look.width, font_size + 2.0f * std::round(look.margin.y));
}

Response text_field(Ui& ui, ImGuiID id, std::string& text, const TextFieldLook& look) {
  ImGuiContext& g = *GImGui;
  ImFont* font = ui.frame().fonts().find(look.font).first;
  const ImVec2 margin(std::round(look.margin.x), std::round(look.margin.y));
  const ImRect rect = ui.allocate_rect(text_field_size(ui.frame().fonts(), look));

  const ImGuiID item = field_item_id(id);
  forget_stale_text_state(item, text);
  const bool focus_requested = ui.memory().contains(focus_request_key(id));
  ui.memory().remove(focus_request_key(id));
  // A request activates the field the way keyboard navigation would: it
  // takes the focus in this frame with its whole text selected.
  const ImGuiID saved_nav_input = g.NavActivateInputId;
  if (focus_requested && g.ActiveId != item) g.NavActivateInputId = item;

  StyleVarScope vars;
  vars.push(ImGuiStyleVar_FramePadding, margin).push(ImGuiStyleVar_FrameBorderSize, 0.0f).push(
      ImGuiStyleVar_FrameRounding, look.rounding);
  StyleColourScope bg(ImGuiCol_FrameBg, to_straight(look.fill));
  StyleColourScope bg_hovered(ImGuiCol_FrameBgHovered, to_straight(look.fill));
  StyleColourScope bg_active(ImGuiCol_FrameBgActive, to_straight(look.fill));
  StyleColourScope selection(ImGuiCol_TextSelectedBg, to_straight(look.selection));
  StyleColourScope colour(ImGuiCol_Text, to_straight(ui.text_colour()));
  if (font) ImGui::PushFont(font);
  ImGui::PushOverrideID(id);
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  window->DC.CursorPos = rect.Min;
  ImGui::InputTextEx("##text_field", nullptr, text.data(), static_cast<int>(text.capacity()) + 1, rect.GetSize(),
                     ImGuiInputTextFlags_CallbackResize, grow_string, &text);
  ImGui::PopID();
  if (font) ImGui::PopFont();
  g.NavActivateInputId = saved_nav_input;

  Response r;
  r.id = item;
  r.rect = rect;
  r.hovered = ImGui::IsItemHovered();
  r.changed = ImGui::IsItemEdited();
  return r;
}

}  // namespace morvane::ui
