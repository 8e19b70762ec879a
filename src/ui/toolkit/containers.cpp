/*
 * Builds the editor's containers on top of Dear ImGui windows. Each container begins a toolkit
 * window or child window with zero padding and borders, opens a Ui region over it, and runs the
 * body. Framed containers paint their frame only after the body has run, through the window's
 * channel split, because the frame's size comes from what the body laid out. anchored_window
 * places a window from the size its content reached the last time it was drawn, so placement
 * trails content by a frame. modal, popup_below and tooltip_on_hover add the input checks that
 * decide when to close or whether to show.
 */
#include "ui/toolkit/containers.hpp"

#include <fmt/format.h>

#include <cfloat>

#include "ui/toolkit/imgui_bridge.hpp"
#include "ui/toolkit/scroll_area.hpp"

namespace morvane::ui {

FrameStyle popup_frame(const Style& style) {
  return FrameStyle{{style.menu_margin, style.menu_margin}, style.visuals.window_fill, style.visuals.window_rounding,
                    style.visuals.window_stroke};
}

namespace detail {

// The leading "##" keeps the name from being displayed by ImGui, and the eight hex digits separate
// ids of one kind: kind "popup" with id 0x1f gives "##popup_0000001f".
std::string window_name(std::string_view kind, WidgetId id) { return fmt::format("##{}_{:08x}", kind, id); }

}  // namespace detail

namespace {

// No toolkit decoration, background, saved settings or navigation: these windows are placed and
// painted by the containers themselves.
constexpr ImGuiWindowFlags kPlainWindow = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav |
                                          ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoFocusOnAppearing;

// Zero padding and borders: our frames are painted by us.
class PlainWindowStyle {
 public:
  // A minimum size of 1 x 1 lets a self-sizing window shrink below ImGui's default minimum; each
  // caller creates this before its window begins.
  PlainWindowStyle() {
    vars_.push(ImGuiStyleVar_WindowPadding, ImVec2(0, 0))
        .push(ImGuiStyleVar_WindowBorderSize, 0.0f)
        .push(ImGuiStyleVar_WindowRounding, 0.0f)
        .push(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
  }

 private:
  StyleVarScope vars_;
};

// Runs `body` in a framed, self-sizing window whose top-left is at `pos`
// less `pivot` times its size, its content at most `max_height` tall with
// the frame (what the body can read as its available height). Gives the
// window.
ImGuiWindow* framed_window(Frame& frame, const std::string& name, ImVec2 pos, ImVec2 pivot, float max_height,
                           const FrameStyle& style, WidgetId id, ImGuiWindowFlags extra_flags, Body body) {
  PlainWindowStyle plain;
  // ImGuiCond_Always sets the position on every frame; the pivot shifts the window by that
  // fraction of its size, so (0.5, 0.5) centres it on pos.
  ImGui::SetNextWindowPos(pos, ImGuiCond_Always, pivot);
  WindowScope window(name.c_str(), kPlainWindow | ImGuiWindowFlags_AlwaysAutoResize | extra_flags);
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  ChannelSplit channels(w->DrawList);
  const ImVec2 origin(w->Pos.x + style.inner_margin.x, w->Pos.y + style.inner_margin.y);
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // The body may use the display's width less both margins, at least 1 point; AlwaysAutoResize
  // then fits the window to what it used.
  const float max_width = ImMax(1.0f, display.x - style.inner_margin.x * 2.0f);
  // For example, with a display 600 tall, origin.y 100, max_height 212 and margin 6, bottom is
  // min(600, 100 + 200) = 300; with FLT_MAX the display's bottom wins.
  const float bottom = ImMin(display.y, origin.y + ImMax(0.0f, max_height - style.inner_margin.y * 2.0f));
  Ui inner(frame, Rect(origin.x, origin.y, origin.x + max_width, bottom), Direction::TopDown, Align::Min,
           frame.base_style(), id);
  body(inner);
  // min_rect is what the body actually used, so the frame hugs the content rather than the space
  // on offer.
  const Rect content = inner.min_rect();
  // The frame runs from the window's corner to the content plus the inner margin, which leaves a
  // margin on all four sides.
  const Rect outer(from_im(w->Pos), Point(content.max.x + style.inner_margin.x, content.max.y + style.inner_margin.y));
  // The frame is drawn after the body, so it goes through channels.background() rather than being
  // painted over what the body drew.
  channels.background();
  Painter painter(w->DrawList, frame.fonts());
  painter.rect_filled(outer, style.rounding, style.fill);
  painter.rect_stroke(outer, style.rounding, style.stroke);
  // Both ImGui's auto-resize and anchored_window's next-frame measure read CursorMaxPos, so it is
  // set to the frame's outer corner.
  w->DC.CursorMaxPos = im(outer.max);
  return w;
}

ImGuiWindow* framed_window(Frame& frame, const std::string& name, ImVec2 pos, ImVec2 pivot, const FrameStyle& style,
                           WidgetId id, ImGuiWindowFlags extra_flags, Body body) {
  // Passing FLT_MAX leaves the display's bottom as the only height limit.
  return framed_window(frame, name, pos, pivot, FLT_MAX, style, id, extra_flags, body);
}

// A framed window placed beside `anchor` inside the plug-in window (see
// place_popup), in front of everything drawn before it. Its size is what its
// frame measured when last drawn (the toolkit's own size lags a frame more);
// a window new to the toolkit is measured in a first, undrawn frame.
ImGuiWindow* anchored_window(Frame& frame, const std::string& name, const PopupAnchor& anchor,
                             const FrameStyle& style, WidgetId id, ImGuiWindowFlags extra_flags, Body body) {
  Point size(0.0f, 0.0f);
  // A window the toolkit has not seen yet keeps 0 x 0; otherwise its size is CursorMaxPos less its
  // position, never negative.
  if (const ImGuiWindow* shown = ImGui::FindWindowByName(name.c_str()))
    size = Point(ImMax(0.0f, shown->DC.CursorMaxPos.x - shown->Pos.x), ImMax(0.0f, shown->DC.CursorMaxPos.y - shown->Pos.y));
  // place_popup fits the anchor and measured size into the whole display, and returns the position
  // plus a height cap for the body.
  const PopupPlacement place = place_popup(anchor, size, Rect(Point(0, 0), from_im(ImGui::GetIO().DisplaySize)));
  return framed_window(frame, name, im(place.rect.min), ImVec2(0, 0), place.max_height, style, id, extra_flags,
                       [&](Ui& ui) {
                         // Raised from inside the window on every frame, so it stays above windows
                         // begun before it.
                         ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
                         body(ui);
                       });
}

}  // namespace

void central_panel(Frame& frame, Body body) {
  PlainWindowStyle plain;
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(display);
  // NoBringToFrontOnFocus keeps this full-display panel behind other windows when it is clicked,
  // and the panel itself never scrolls with the wheel.
  WindowScope window("##central_panel",
                     kPlainWindow | ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse);
  const Style& style = frame.base_style();
  const Rect all(0.0f, 0.0f, display.x, display.y);
  // The fill is painted before the body runs, so everything the body draws lies on top of it.
  Painter(ImGui::GetWindowDrawList(), frame.fonts()).rect_filled(all, 0.0f, style.visuals.panel_fill);
  const float m = style.panel_margin;
  // For example, with margin 8 on an 800 x 600 display, the body gets (8, 8) to (792, 592).
  Ui ui(frame, Rect(m, m, display.x - m, display.y - m), Direction::TopDown, Align::Min, style,
        hash_id("central_panel"));
  body(ui);
}

void area(Frame& frame, std::string_view id_text, Point pos, Body body) {
  // The id is a hash of the text, so two areas given the same id_text share one window.
  const WidgetId id = hash_id(id_text);
  framed_window(frame, detail::window_name("area", id), im(pos), ImVec2(0, 0),
                FrameStyle{{0.0f, 0.0f}, Color32::transparent(), 0.0f, {}}, id, 0, body);
}

void anchored_area(Frame& frame, WidgetId id, const PopupAnchor& anchor, const FrameStyle& look, Body body) {
  anchored_window(frame, detail::window_name("area", id), anchor, look, id, 0, body);
}

bool modal(Frame& frame, std::string_view id_text, Body body) {
  const WidgetId id = hash_id(id_text);
  // Topmost is read before this modal reports itself shown for this frame.
  const bool topmost = frame.modal_is_topmost(id);
  frame.modal_shown(id);
  ImGuiWindow* backdrop = nullptr;
  {
    PlainWindowStyle plain;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(display);
    // The backdrop is raised to the front before the content window is, so the content lands above
    // it while clicks outside the content hit the backdrop.
    WindowScope window(detail::window_name("modal_backdrop", id).c_str(),
                       kPlainWindow | ImGuiWindowFlags_NoBringToFrontOnFocus);
    backdrop = ImGui::GetCurrentWindow();
    ImGui::BringWindowToDisplayFront(backdrop);
    Painter(backdrop->DrawList, frame.fonts())
        .rect_filled(Rect(0.0f, 0.0f, display.x, display.y), 0.0f, Color32::black_alpha(180));
  }
  const Style& style = frame.base_style();
  FrameStyle look = popup_frame(style);
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  framed_window(frame, detail::window_name("modal", id), ImVec2(display.x * 0.5f, display.y * 0.5f),
                ImVec2(0.5f, 0.5f), look, id, 0, [&](Ui& ui) {
                  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
                  body(ui);
                });
  // A click counts only when the backdrop is the hovered window, so clicks on the content never
  // close the modal.
  const bool backdrop_clicked = frame.primary_clicked_anywhere() && GImGui->HoveredWindow == backdrop;
  // Escape closes only the topmost modal and never while a popup is open, so the popup gets it
  // first.
  const bool escape = topmost && !frame.state().open_popup && frame.key_pressed(Key::Escape);
  return backdrop_clicked || escape;
}

namespace {

// Runs `inside` (told whether the toolkit shows the child) in a child window
// at `rect` of the current window. The child adds itself to the parent's
// layout; ours already has it, so the parent's cursor is put back.
template <class F>
Response child_window_at(const Rect& rect, WidgetId id, ImGuiWindowFlags flags, F&& inside) {
  ImGuiWindow* parent = ImGui::GetCurrentWindow();
  // The child moves the parent's cursor, but the region already reserved this rect, so the cursor
  // is saved here and put back below.
  const ImVec2 parent_cursor = parent->DC.CursorPos;
  ImGui::SetCursorScreenPos(im(rect.min));
  {
    PlainWindowStyle plain;
    ChildWindowScope child(id, im(rect.size()), flags);
    inside(child.shown());
  }
  parent->DC.CursorPos = parent_cursor;
  // Only id and rect are filled in; the other fields keep their defaults.
  Response r;
  r.id = id;
  r.rect = rect;
  return r;
}

}  // namespace

Response raised(Ui& ui, WidgetId id, Point size, Body body) {
  const Rect rect = ui.allocate_rect(size);
  return child_window_at(rect, id,
                         ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                             ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoNav,
                         [&](bool shown) {
                           // When the toolkit does not show the child, the body does not run at
                           // all.
                           if (!shown) return;
                           Ui inner(ui.frame(), rect, Direction::TopDown, Align::Min, ui.style(), id, ui.enabled());
                           body(inner);
                         });
}

Response scroll_area(Ui& ui, std::string_view id_text, float max_height, float content_height, Body body) {
  // The area is as tall as the smaller of the two heights: with max 200 and content 120 it is 120
  // tall.
  const Rect rect = ui.allocate_rect(Point(ui.available_width(), std::min(max_height, content_height)));
  const WidgetId id = ui.make_id(id_text);
  // NoScrollWithMouse is not set here, so the wheel scrolls the child even though no scrollbar is
  // drawn.
  return child_window_at(rect, id, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoNav,
                         [&](bool) {
                           // The inner region starts at the scrolled cursor and is as tall as the
                           // whole content, so the content moves with the scroll while the child
                           // clips it to rect.
                           const ImVec2 origin = ImGui::GetCursorScreenPos();  // scroll included
                           Ui inner(ui.frame(), Rect(origin.x, origin.y, origin.x + rect.width(), origin.y + content_height),
                                    Direction::TopDown, Align::Min, ui.style(), id, ui.enabled());
                           body(inner);
                         });
}

void popup_below(Frame& frame, WidgetId popup_id, const Response& anchor, const FrameStyle& look, PopupClose close,
                 Body body, bool align_right, float gap) {
  if (!frame.is_popup_open(popup_id)) return;
  frame.popup_shown(popup_id);
  const PopupAnchor place{anchor.rect, align_right ? PopupAlign::RightEdges : PopupAlign::LeftEdges, gap};
  ImGuiWindow* window = anchored_window(frame, detail::window_name("popup", popup_id), place, look, popup_id, 0, body);
  // The body may have closed the popup; then the closing checks below are skipped.
  if (!frame.is_popup_open(popup_id)) return;  // the body closed it
  const bool inside = GImGui->HoveredWindow == window;
  // A click on the anchor is left out, so the same click that opened the popup does not close it
  // here.
  const bool clicked = frame.primary_clicked_anywhere() && !anchor.clicked;
  // Escape always closes; a click closes when it is outside the popup, or anywhere with
  // OnAnyClick.
  if (frame.key_pressed(Key::Escape) || (clicked && (!inside || close == PopupClose::OnAnyClick)))
    frame.close_popup();
}

void tooltip_on_hover(Ui& ui, const Response& response, const FrameStyle& look, Body body) {
  Frame& frame = ui.frame();
  // While hovered but not yet still long enough, a repaint is requested after the delay, so the
  // tooltip appears without further input.
  if (!response.hovered || frame.pointer_still_for() < ui.style().tooltip_delay) {
    if (response.hovered) frame.request_repaint_after(ui.style().tooltip_delay);
    return;
  }
  // Beside the pointer, flipped to its left or above it where it would run
  // past the window's edge.
  const Point pointer = frame.pointer();
  PopupAnchor place{Rect(pointer, pointer), PopupAlign::BesideRight, 16.0f, 12.0f};
  place.fixed_height = true;
  // NoInputs lets the pointer pass through the tooltip to whatever lies under it.
  anchored_window(frame, detail::window_name("tooltip", response.id), place, look, response.id,
                  ImGuiWindowFlags_NoInputs, body);
}

}  // namespace morvane::ui
