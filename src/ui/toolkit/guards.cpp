#include "ui/toolkit/guards.hpp"

#include <imgui.h>

namespace morvane::ui {
namespace {

// One note per UI thread: the frames of an editor run on one thread.
thread_local bool close_failed = false;
thread_local std::string close_failure;

}  // namespace

void note_failed_close(std::string_view what) noexcept {
  if (close_failed) return;
  close_failed = true;
  try {
    close_failure.assign(what);
  } catch (...) {
    // The note itself stands; only its text is lost.
  }
}

std::optional<std::string> take_failed_close() {
  if (!close_failed) return std::nullopt;
  close_failed = false;
  std::string what = std::move(close_failure);
  close_failure.clear();
  return what.empty() ? std::string("a closing call failed") : what;
}

ContextScope::ContextScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
  ImGui::SetCurrentContext(context);
}

ContextScope::~ContextScope() { ImGui::SetCurrentContext(previous_); }

ChannelSplit::ChannelSplit(ImDrawList* list) : list_(list) {
  list_->ChannelsSplit(2);
  list_->ChannelsSetCurrent(1);
}

ChannelSplit::~ChannelSplit() {
  close_.run([this] { list_->ChannelsMerge(); });
}

void ChannelSplit::background() { list_->ChannelsSetCurrent(0); }

}  // namespace morvane::ui
