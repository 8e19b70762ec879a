#pragma once
// Plays the editor's thread for the state-change queue: what the queue hands
// over (Init Patch's gestures) runs here, in the editor's role, through a
// gesture tracker on the given host, as the editor's frames run it.
#include "framework/host_state.hpp"
#include "platform/thread_role.hpp"
#include "ui/editor/preset_handlers.hpp"
#include "ui/toolkit/gestures.hpp"

#include <chrono>
#include <future>

namespace morvane::testing {

// Until `done` is ready.
inline void serve_editor_until(const ui::PresetContext& context, const HostStateHandlePtr& host,
                               const std::shared_future<void>& done) {
  using namespace std::chrono_literals;
  ui::GestureTracker setter;
  setter.set_host(host);
  const platform::ThreadRoleScope editor(platform::ThreadRole::Editor);
  while (done.wait_for(0s) != std::future_status::ready) {
    context.editor->run_pending([&](std::string_view id, float normalized) { setter.change(id, normalized); });
    context.editor->wait_for_work(10ms);
  }
}

}  // namespace morvane::testing
