#pragma once
// Scoped guards: every Begin has its End and every Push its Pop, whatever
// path the code between them takes (an early return, an exception).
#include <imgui.h>
#include <imgui_internal.h>

namespace morvane::ui {

class ContextScope {
 public:
  explicit ContextScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
    ImGui::SetCurrentContext(context);
  }
  ~ContextScope() { ImGui::SetCurrentContext(previous_); }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  ImGuiContext* previous_;
};

// Begin ... End of one toolkit window (End is due whatever Begin returned).
class WindowScope {
 public:
  WindowScope(const char* name, ImGuiWindowFlags flags) : shown_(ImGui::Begin(name, nullptr, flags)) {}
  ~WindowScope() { ImGui::End(); }
  WindowScope(const WindowScope&) = delete;
  WindowScope& operator=(const WindowScope&) = delete;
  bool shown() const { return shown_; }

 private:
  bool shown_;
};

class StyleVarScope {
 public:
  StyleVarScope() = default;
  ~StyleVarScope() { ImGui::PopStyleVar(count_); }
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
  int count_ = 0;
};

class StyleColourScope {
 public:
  StyleColourScope(ImGuiCol index, ImU32 colour) { ImGui::PushStyleColor(index, colour); }
  ~StyleColourScope() { ImGui::PopStyleColor(); }
  StyleColourScope(const StyleColourScope&) = delete;
  StyleColourScope& operator=(const StyleColourScope&) = delete;
};

// Draw-list channels: content on the upper one, its frame (painted once the
// content's size is known) below.
class ChannelSplit {
 public:
  explicit ChannelSplit(ImDrawList* list) : list_(list) {
    list_->ChannelsSplit(2);
    list_->ChannelsSetCurrent(1);
  }
  ~ChannelSplit() { list_->ChannelsMerge(); }
  ChannelSplit(const ChannelSplit&) = delete;
  ChannelSplit& operator=(const ChannelSplit&) = delete;
  void background() { list_->ChannelsSetCurrent(0); }

 private:
  ImDrawList* list_;
};

}  // namespace morvane::ui
