#pragma once
// A vertically scrolling region of the layout: at most `max_height` tall,
// as wide as the space left, scrolled by the mouse wheel (no bar is drawn).
// `content_height` is the height of what `body` lays out.
#include <algorithm>
#include <string_view>

#include "ui/toolkit/containers.hpp"

namespace morvane::ui {

template <class F>
Response scroll_area(Ui& ui, std::string_view id_text, float max_height, float content_height, F&& body) {
  const ImRect rect = ui.allocate_rect(ImVec2(ui.available_width(), std::min(max_height, content_height)));
  const ImGuiID id = ui.make_id(id_text);
  ImGuiWindow* parent = ImGui::GetCurrentWindow();
  const ImVec2 parent_cursor = parent->DC.CursorPos;
  ImGui::SetCursorScreenPos(rect.Min);
  {
    detail::PlainWindowStyle plain;
    ImGui::BeginChild(id, rect.GetSize(), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoNav);
    const ImVec2 origin = ImGui::GetCursorScreenPos();  // scroll included
    Ui inner(ui.frame(), ImRect(origin, ImVec2(origin.x + rect.GetWidth(), origin.y + content_height)),
             Direction::TopDown, Align::Min, ui.style(), id, ui.enabled());
    body(inner);
    ImGui::EndChild();
  }
  // The child added itself to the parent's layout; ours already has it.
  parent->DC.CursorPos = parent_cursor;
  Response r;
  r.id = id;
  r.rect = rect;
  return r;
}

}  // namespace morvane::ui
