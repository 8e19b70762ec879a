#pragma once
// A periodic timer of our own on the calling thread's message loop: where a
// host offers a plug-in no run loop (VST3 on Windows), the instance's
// UI-thread work still runs while no window of ours is open.
//
// Made and destroyed on one thread (the host's UI thread); `tick` runs on
// that thread only, from its message loop, until the timer is destroyed.
// No tick begins once its destruction has. The destruction never waits for
// a tick under way (on another thread, that tick may be inside a host call
// waiting for the very thread that destroys the timer): the tick runs to its
// end, and what `tick` captured lives until then. Anything else a tick
// reaches, its owner keeps alive for it. Nothing of the timer outlives the
// module: it keeps the module loaded for what it leaves behind.
#include <cstdint>
#include <functional>
#include <memory>

namespace morvane::platform {

class UiThreadTimer {
 public:
  virtual ~UiThreadTimer() = default;
};

// Null where the system offers no loop of the thread to join (POSIX: there
// the host's run loop serves, when it offers one) or the timer could not be
// made.
std::unique_ptr<UiThreadTimer> start_ui_thread_timer(std::uint32_t period_ms, std::function<void()> tick);

}  // namespace morvane::platform
