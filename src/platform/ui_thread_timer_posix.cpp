#include "platform/ui_thread_timer.hpp"

namespace morvane::platform {

// X11 hosts drive plug-ins through their own run loop (VST3 IRunLoop, CLAP
// timers and callbacks): a thread loop of ours to join does not exist.
std::unique_ptr<UiThreadTimer> start_ui_thread_timer(std::uint32_t, std::function<void()>) { return nullptr; }

}  // namespace morvane::platform
