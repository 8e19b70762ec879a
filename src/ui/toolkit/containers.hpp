#pragma once
// Containers in the editor's terms, each its own toolkit window:
//   central_panel  the whole window, panel fill, 8-point margin
//   area           content at a fixed position, no frame
//   modal          a black backdrop over everything that takes the clicks,
//                  content centred on top; asks to close on a backdrop click
//                  or Escape while it is the topmost modal
//   popup_below    a framed popup under its anchor (above it when it does not
//                  fit); closes on Escape and on a click outside it
//                  (optionally also inside)
//   raised         a region drawn above its neighbours in the same window
//   tooltip        shown after the style's delay while the pointer rests,
//                  beside the pointer and inside the window
#include <string>
#include <string_view>

#include "ui/toolkit/guards.hpp"
#include "ui/toolkit/placement.hpp"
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
// less `pivot` times its size, its content at most `max_height` tall with
// the frame (what the body can read as its available height). Gives the
// window.
template <class F>
ImGuiWindow* framed_window(Frame& frame, const std::string& name, ImVec2 pos, ImVec2 pivot, float max_height,
                           const FrameStyle& style, ImGuiID id, ImGuiWindowFlags extra_flags, F&& body) {
  PlainWindowStyle plain;
  ImGui::SetNextWindowPos(pos, ImGuiCond_Always, pivot);
  WindowScope window(name.c_str(), kPlainWindow | ImGuiWindowFlags_AlwaysAutoResize | extra_flags);
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  ChannelSplit channels(w->DrawList);
  const ImVec2 origin(w->Pos.x + style.inner_margin.x, w->Pos.y + style.inner_margin.y);
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const float max_width = ImMax(1.0f, display.x - style.inner_margin.x * 2.0f);
  const float bottom = ImMin(display.y, origin.y + ImMax(0.0f, max_height - style.inner_margin.y * 2.0f));
  Ui inner(frame, ImRect(origin, ImVec2(origin.x + max_width, bottom)), Direction::TopDown, Align::Min,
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

template <class F>
ImGuiWindow* framed_window(Frame& frame, const std::string& name, ImVec2 pos, ImVec2 pivot, const FrameStyle& style,
                           ImGuiID id, ImGuiWindowFlags extra_flags, F&& body) {
  return framed_window(frame, name, pos, pivot, FLT_MAX, style, id, extra_flags, std::forward<F>(body));
}

// A framed window placed beside `anchor` inside the plug-in window (see
// place_popup), in front of everything drawn before it. Its size is what its
// frame measured when last drawn (the toolkit's own size lags a frame more);
// a window new to the toolkit is measured in a first, undrawn frame.
template <class F>
ImGuiWindow* anchored_window(Frame& frame, const std::string& name, const PopupAnchor& anchor,
                             const FrameStyle& style, ImGuiID id, ImGuiWindowFlags extra_flags, F&& body) {
  ImVec2 size(0.0f, 0.0f);
  if (const ImGuiWindow* shown = ImGui::FindWindowByName(name.c_str()))
    size = ImVec2(ImMax(0.0f, shown->DC.CursorMaxPos.x - shown->Pos.x), ImMax(0.0f, shown->DC.CursorMaxPos.y - shown->Pos.y));
  const PopupPlacement place = place_popup(anchor, size, ImRect(ImVec2(0, 0), ImGui::GetIO().DisplaySize));
  return framed_window(frame, name, place.rect.Min, ImVec2(0, 0), place.max_height, style, id, extra_flags,
                       [&](Ui& ui) {
                         ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
                         body(ui);
                       });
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

// Lays `body` out in a space of `size` at the region's next place, drawn
// above everything else of the region's window (and taking the pointer
// there): a child window of its own, drawn after its parent's content.
template <class F>
Response raised(Ui& ui, ImGuiID id, ImVec2 size, F&& body) {
  const ImRect rect = ui.allocate_rect(size);
  ImGuiWindow* parent = ImGui::GetCurrentWindow();
  const ImVec2 parent_cursor = parent->DC.CursorPos;
  ImGui::SetCursorScreenPos(rect.Min);
  {
    detail::PlainWindowStyle plain;
    ChildWindowScope child(id, rect.GetSize(),
                           ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                               ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoNav);
    if (child.shown()) {
      Ui inner(ui.frame(), rect, Direction::TopDown, Align::Min, ui.style(), id, ui.enabled());
      body(inner);
    }
  }
  // The child added itself to the parent's layout; ours already has it.
  parent->DC.CursorPos = parent_cursor;
  Response r;
  r.id = id;
  r.rect = rect;
  return r;
}

enum class PopupClose { OnClickOutside, OnAnyClick };

// Shows the popup `popup_id` while it is open, under `anchor` (left edges
// aligned, or right edges when `align_right`), `gap` points below it, or
// above it when it does not fit below (place_popup).
template <class F>
void popup_below(Frame& frame, ImGuiID popup_id, const Response& anchor, const FrameStyle& look, PopupClose close,
                 F&& body, bool align_right = false, float gap = 0.0f) {
  if (!frame.is_popup_open(popup_id)) return;
  frame.popup_shown(popup_id);
  const PopupAnchor place{anchor.rect, align_right ? PopupAlign::RightEdges : PopupAlign::LeftEdges, gap};
  ImGuiWindow* window = detail::anchored_window(frame, detail::window_name("popup", popup_id), place, look, popup_id,
                                                0, std::forward<F>(body));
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
  // Beside the pointer, flipped to its left or above it where it would run
  // past the window's edge.
  const ImVec2 pointer = frame.pointer();
  PopupAnchor place{ImRect(pointer, pointer), PopupAlign::BesideRight, 16.0f, 12.0f};
  place.fixed_height = true;
  detail::anchored_window(frame, detail::window_name("tooltip", response.id), place, look, response.id,
                          ImGuiWindowFlags_NoInputs, std::forward<F>(body));
}

}  // namespace morvane::ui
