#pragma once
// Containers in the editor's terms, each its own toolkit window:
//   central_panel  the whole window, panel fill, 8-point margin
//   area           content at a fixed position, no frame
//   modal          a black backdrop over everything that takes the clicks,
//                  content centred on top; asks to close on a backdrop click
//                  or Escape while it is the topmost modal
//   popup_below    a framed popup under its anchor; closes on Escape and on
//                  a click outside it (optionally also inside)
//   tooltip        shown after the style's delay while the pointer rests
#include <string>
#include <string_view>

#include "ui/toolkit/guards.hpp"
#include "ui/toolkit/ui.hpp"

namespace morvane::ui {

struct FrameStyle {
  Vec2f inner_margin{6.0f, 6.0f};
  Color32 fill;
  float rounding = 0.0f;
  Stroke stroke;
};

FrameStyle popup_frame(const Style& style);

namespace detail {

inline constexpr ImGuiWindowFlags kPlainWindow =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoFocusOnAppearing;

// Zero padding and borders: our frames are painted by us.
class PlainWindowStyle {
 public:
  PlainWindowStyle() {
    vars_.push(ImGuiStyleVar_WindowPadding, ImVec2(0, 0))
        .push(ImGuiStyleVar_WindowBorderSize, 0.0f)
        .push(ImGuiStyleVar_WindowRounding, 0.0f)
        .push(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
  }

 private:
  StyleVarScope vars_;
};

std::string window_name(std::string_view kind, ImGuiID id);

// Runs `body` in a framed, self-sizing window whose top-left is at `pos`
// less `pivot` times its size. Gives the window.
template <class F>
ImGuiWindow* framed_window(Frame& frame, const std::string& name, ImVec2 pos, ImVec2 pivot, const FrameStyle& style,
                           ImGuiID id, ImGuiWindowFlags extra_flags, F&& body) {
  PlainWindowStyle plain;
  ImGui::SetNextWindowPos(pos, ImGuiCond_Always, pivot);
  WindowScope window(name.c_str(), kPlainWindow | ImGuiWindowFlags_AlwaysAutoResize | extra_flags);
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  ChannelSplit channels(w->DrawList);
  const ImVec2 origin(w->Pos.x + style.inner_margin.x, w->Pos.y + style.inner_margin.y);
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const float max_width = ImMax(1.0f, display.x - style.inner_margin.x * 2.0f);
  Ui inner(frame, ImRect(origin, ImVec2(origin.x + max_width, display.y)), Direction::TopDown, Align::Min,
           frame.base_style(), id);
  body(inner);
  const ImRect content = inner.min_rect();
  const ImRect outer(w->Pos, ImVec2(content.Max.x + style.inner_margin.x, content.Max.y + style.inner_margin.y));
  channels.background();
  Painter painter(w->DrawList, frame.fonts());
  painter.rect_filled(outer, style.rounding, style.fill);
  painter.rect_stroke(outer, style.rounding, style.stroke);
  w->DC.CursorMaxPos = outer.Max;
  return w;
}

}  // namespace detail

template <class F>
void central_panel(Frame& frame, F&& body) {
  detail::PlainWindowStyle plain;
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(display);
  WindowScope window("##central_panel", detail::kPlainWindow | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                            ImGuiWindowFlags_NoScrollWithMouse);
  const Style& style = frame.base_style();
  const ImRect all(ImVec2(0, 0), display);
  Painter(ImGui::GetWindowDrawList(), frame.fonts()).rect_filled(all, 0.0f, style.visuals.panel_fill);
  const float m = style.panel_margin;
  Ui ui(frame, ImRect(ImVec2(m, m), ImVec2(display.x - m, display.y - m)), Direction::TopDown, Align::Min, style,
        ImHashStr("central_panel"));
  body(ui);
}

template <class F>
void area(Frame& frame, std::string_view id_text, ImVec2 pos, F&& body) {
  const ImGuiID id = ImHashStr(id_text.data(), id_text.size());
  detail::framed_window(frame, detail::window_name("area", id), pos, ImVec2(0, 0),
                        FrameStyle{{0.0f, 0.0f}, Color32::transparent(), 0.0f, {}}, id, 0, std::forward<F>(body));
}

// Draws the modal; true when it asks to be closed this frame.
template <class F>
bool modal(Frame& frame, std::string_view id_text, F&& body) {
  const ImGuiID id = ImHashStr(id_text.data(), id_text.size());
  const bool topmost = frame.modal_is_topmost(id);
  frame.modal_shown(id);
  ImGuiWindow* backdrop = nullptr;
  {
    detail::PlainWindowStyle plain;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(display);
    WindowScope window(detail::window_name("modal_backdrop", id).c_str(),
                       detail::kPlainWindow | ImGuiWindowFlags_NoBringToFrontOnFocus);
    backdrop = ImGui::GetCurrentWindow();
    ImGui::BringWindowToDisplayFront(backdrop);
    Painter(backdrop->DrawList, frame.fonts())
        .rect_filled(ImRect(ImVec2(0, 0), display), 0.0f, Color32::black_alpha(180));
  }
  const Style& style = frame.base_style();
  FrameStyle look = popup_frame(style);
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGuiWindow* content = detail::framed_window(
      frame, detail::window_name("modal", id), ImVec2(display.x * 0.5f, display.y * 0.5f), ImVec2(0.5f, 0.5f), look,
      id, 0, [&](Ui& ui) {
        ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
        body(ui);
      });
  (void)content;
  const bool backdrop_clicked = frame.primary_clicked_anywhere() && GImGui->HoveredWindow == backdrop;
  const bool escape = topmost && !frame.state().open_popup && frame.key_pressed(ImGuiKey_Escape);
  return backdrop_clicked || escape;
}

enum class PopupClose { OnClickOutside, OnAnyClick };

// Shows the popup `popup_id` while it is open, under `anchor` (left edges
// aligned, or right edges when `align_right`), `gap` points below it.
template <class F>
void popup_below(Frame& frame, ImGuiID popup_id, const Response& anchor, const FrameStyle& look, PopupClose close,
                 F&& body, bool align_right = false, float gap = 0.0f) {
  if (!frame.is_popup_open(popup_id)) return;
  frame.popup_shown(popup_id);
  const std::string name = detail::window_name("popup", popup_id);
  const ImVec2 pivot(align_right ? 1.0f : 0.0f, 0.0f);
  ImVec2 pos(align_right ? anchor.rect.Max.x : anchor.rect.Min.x, anchor.rect.Max.y + gap);
  // Kept inside the window, as popups are: one that would run past an edge
  // moves back in (its size is last frame's; the first frame is not drawn).
  if (const ImGuiWindow* shown = ImGui::FindWindowByName(name.c_str())) {
    const ImVec2 size = shown->SizeFull;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float left = ImClamp(pos.x - pivot.x * size.x, 0.0f, ImMax(0.0f, display.x - size.x));
    pos.x = left + pivot.x * size.x;
    pos.y = ImClamp(pos.y, 0.0f, ImMax(0.0f, display.y - size.y));
  }
  ImGuiWindow* window = detail::framed_window(frame, name, pos, pivot, look, popup_id, 0,
                                              [&](Ui& ui) {
                                                ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
                                                body(ui);
                                              });
  if (!frame.is_popup_open(popup_id)) return;  // the body closed it
  const bool inside = GImGui->HoveredWindow == window;
  const bool clicked = frame.primary_clicked_anywhere() && !anchor.clicked;
  if (frame.key_pressed(ImGuiKey_Escape) || (clicked && (!inside || close == PopupClose::OnAnyClick)))
    frame.close_popup();
}

// While `response` is hovered and the pointer has rested for the style's
// tooltip delay, shows `body` next to the pointer.
template <class F>
void tooltip_on_hover(Ui& ui, const Response& response, const FrameStyle& look, F&& body) {
  Frame& frame = ui.frame();
  if (!response.hovered || frame.pointer_still_for() < ui.style().tooltip_delay) {
    if (response.hovered) frame.request_repaint_after(ui.style().tooltip_delay);
    return;
  }
  const ImVec2 pointer = frame.pointer();
  detail::framed_window(frame, detail::window_name("tooltip", response.id), ImVec2(pointer.x + 12, pointer.y + 16),
                        ImVec2(0, 0), look, response.id, ImGuiWindowFlags_NoInputs,
                        [&](Ui& inner) {
                          ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
                          body(inner);
                        });
}

}  // namespace morvane::ui
