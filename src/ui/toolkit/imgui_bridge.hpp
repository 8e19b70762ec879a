#pragma once
// Dear ImGui seen from inside the toolkit: our points and rectangles as its
// own, and scoped Begin/End and Push/Pop pairs over it. Only the toolkit's
// sources and the window runtime include this; everything above the toolkit
// speaks Point, Rect, Color32 and WidgetId alone.
#include <imgui.h>
#include <imgui_internal.h>

#include <cstddef>
#include <span>

#include "ui/toolkit/geometry.hpp"
#include "ui/toolkit/guards.hpp"

namespace morvane::ui {

inline ImVec2 im(Point p) { return ImVec2(p.x, p.y); }
inline ImRect im(const Rect& r) { return ImRect(r.min.x, r.min.y, r.max.x, r.max.y); }
inline Point from_im(const ImVec2& v) { return Point(v.x, v.y); }
inline Rect from_im(const ImRect& r) { return Rect(r.Min.x, r.Min.y, r.Max.x, r.Max.y); }

// Point lists go to the toolkit's drawing calls as they are: same layout.
static_assert(sizeof(Point) == sizeof(ImVec2) && offsetof(Point, x) == offsetof(ImVec2, x) &&
              offsetof(Point, y) == offsetof(ImVec2, y));
inline const ImVec2* im(std::span<const Point> points) { return reinterpret_cast<const ImVec2*>(points.data()); }

// Begin ... End of one toolkit window (End is due whatever Begin returned).
class WindowScope {
 public:
  WindowScope(const char* name, ImGuiWindowFlags flags) : shown_(ImGui::Begin(name, nullptr, flags)) {}
  ~WindowScope() {
    close_.run([] { ImGui::End(); });
  }
  WindowScope(const WindowScope&) = delete;
  WindowScope& operator=(const WindowScope&) = delete;
  bool shown() const { return shown_; }

 private:
  detail::ClosingCall close_;
  bool shown_;
};

// BeginChild ... EndChild of one child window.
class ChildWindowScope {
 public:
  ChildWindowScope(ImGuiID id, ImVec2 size, ImGuiWindowFlags flags) : shown_(ImGui::BeginChild(id, size, false, flags)) {}
  ~ChildWindowScope() {
    close_.run([] { ImGui::EndChild(); });
  }
  ChildWindowScope(const ChildWindowScope&) = delete;
  ChildWindowScope& operator=(const ChildWindowScope&) = delete;
  bool shown() const { return shown_; }

 private:
  detail::ClosingCall close_;
  bool shown_;
};

class StyleVarScope {
 public:
  StyleVarScope() = default;
  ~StyleVarScope() {
    close_.run([this] { ImGui::PopStyleVar(count_); });
  }
  StyleVarScope(const StyleVarScope&) = delete;
  StyleVarScope& operator=(const StyleVarScope&) = delete;
  StyleVarScope& push(ImGuiStyleVar var, float value) {
    ImGui::PushStyleVar(var, value);
    ++count_;
    return *this;
  }
  StyleVarScope& push(ImGuiStyleVar var, ImVec2 value) {
    ImGui::PushStyleVar(var, value);
    ++count_;
    return *this;
  }

 private:
  detail::ClosingCall close_;
  int count_ = 0;
};

class StyleColourScope {
 public:
  StyleColourScope(ImGuiCol index, ImU32 colour) { ImGui::PushStyleColor(index, colour); }
  ~StyleColourScope() {
    close_.run([] { ImGui::PopStyleColor(); });
  }
  StyleColourScope(const StyleColourScope&) = delete;
  StyleColourScope& operator=(const StyleColourScope&) = delete;

 private:
  detail::ClosingCall close_;
};

// The toolkit's widgets keep their ids under the region's id.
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

// PushFont ... PopFont, or nothing without a font.
class FontScope {
 public:
  explicit FontScope(ImFont* font) : pushed_(font != nullptr) {
    if (font) ImGui::PushFont(font);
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

// BeginDisabled ... EndDisabled.
class DisabledScope {
 public:
  explicit DisabledScope(bool disabled) { ImGui::BeginDisabled(disabled); }
  ~DisabledScope() {
    close_.run([] { ImGui::EndDisabled(); });
  }
  DisabledScope(const DisabledScope&) = delete;
  DisabledScope& operator=(const DisabledScope&) = delete;

 private:
  detail::ClosingCall close_;
};

}  // namespace morvane::ui
