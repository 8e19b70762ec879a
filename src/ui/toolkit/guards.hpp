#pragma once
// Scoped guards: every Begin has its End and every Push its Pop, whatever
// path the code between them takes (an early return, an exception).
//
// A closing call runs from a destructor, where a failed toolkit check (an
// exception, see the frame runner) must not escape: it would end the host.
// So the closing call is skipped while an exception unwinds the scope (the
// frame has failed and its toolkit context is dropped anyway), and a check
// that fails inside it is noted for the frame runner, which fails the frame.
// The guards over the toolkit's own windows and styles are in imgui_bridge.hpp.
#include <exception>
#include <optional>
#include <string>
#include <string_view>

struct ImGuiContext;
struct ImDrawList;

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
  explicit ContextScope(ImGuiContext* context);
  ~ContextScope();
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  ImGuiContext* previous_;
};

// Draw-list channels (a painter's draw_list()): content on the upper one,
// its frame (painted once the content's size is known) below.
class ChannelSplit {
 public:
  explicit ChannelSplit(ImDrawList* list);
  ~ChannelSplit();
  ChannelSplit(const ChannelSplit&) = delete;
  ChannelSplit& operator=(const ChannelSplit&) = delete;
  void background();

 private:
  detail::ClosingCall close_;
  ImDrawList* list_;
};

}  // namespace morvane::ui
