#pragma once
// Scoped guards: every Begin has its End and every Push its Pop, whatever
// path the code between them takes (an early return, an exception).
//
// A closing call runs from a destructor, where a failed toolkit check (an
// exception, see the frame runner) must not escape: it would end the host.
// So the closing call is skipped while an exception unwinds the scope (the
// frame has failed and its toolkit context is dropped anyway), and a check
// that fails inside it is noted for the frame runner, which fails the frame.
#include <imgui.h>
#include <imgui_internal.h>

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace morvane::ui {

// The first closing call of this thread that failed since the last take.
void note_failed_close(std::string_view what) noexcept;
std::optional<std::string> take_failed_close();

namespace detail {

class ClosingCall {
 public:
  template <class F>
  void run(F&& close) const noexcept {
    if (std::uncaught_exceptions() > exceptions_at_open_) return;
    try {
      close();
    } catch (const std::exception& e) {
      note_failed_close(e.what());
    } catch (...) {
      note_failed_close("an unknown error");
    }
  }

 private:
  int exceptions_at_open_ = std::uncaught_exceptions();
};

}  // namespace detail

// Makes a toolkit context current and puts the previous one back.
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

// Draw-list channels: content on the upper one, its frame (painted once the
// content's size is known) below.
class ChannelSplit {
 public:
  explicit ChannelSplit(ImDrawList* list) : list_(list) {
    list_->ChannelsSplit(2);
    list_->ChannelsSetCurrent(1);
  }
  ~ChannelSplit() {
    close_.run([this] { list_->ChannelsMerge(); });
  }
  ChannelSplit(const ChannelSplit&) = delete;
  ChannelSplit& operator=(const ChannelSplit&) = delete;
  void background() { list_->ChannelsSetCurrent(0); }

 private:
  detail::ClosingCall close_;
  ImDrawList* list_;
};

}  // namespace morvane::ui
