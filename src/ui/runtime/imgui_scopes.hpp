#pragma once
// Scoped pairs of toolkit calls: the closing call runs however the scope is
// left, so Begin/End and Push/Pop stay balanced even when a frame throws.
#include "imgui.h"

namespace morvane::ui {

class WindowScope {
 public:
  WindowScope(const char* name, bool* open, ImGuiWindowFlags flags) : visible_(ImGui::Begin(name, open, flags)) {}
  ~WindowScope() { ImGui::End(); }
  WindowScope(const WindowScope&) = delete;
  WindowScope& operator=(const WindowScope&) = delete;
  bool visible() const { return visible_; }

 private:
  bool visible_;
};

class IdScope {
 public:
  explicit IdScope(const char* id) { ImGui::PushID(id); }
  ~IdScope() { ImGui::PopID(); }
  IdScope(const IdScope&) = delete;
  IdScope& operator=(const IdScope&) = delete;
};

class StyleVarScope {
 public:
  StyleVarScope(ImGuiStyleVar var, ImVec2 value) { ImGui::PushStyleVar(var, value); }
  StyleVarScope(ImGuiStyleVar var, float value) { ImGui::PushStyleVar(var, value); }
  ~StyleVarScope() { ImGui::PopStyleVar(); }
  StyleVarScope(const StyleVarScope&) = delete;
  StyleVarScope& operator=(const StyleVarScope&) = delete;
};

}  // namespace morvane::ui
