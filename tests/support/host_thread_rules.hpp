#pragma once
// The threads on which the plug-in's HostStateHandle takes each call, checked
// by the tests' fake hosts as the wrappers' handle checks them: gestures on
// the editor's (the host's main) thread only, whole states anywhere but the
// audio thread. A call from another thread aborts the test with the
// "Wrong thread: ..." report, as the real handle does in the checked build.
#include "platform/thread_checks.hpp"

namespace morvane::testing {

inline void expect_gesture_thread(const char* where) {
  platform::expect_thread(platform::ThreadRule::MainThread, where);
}

inline void expect_state_thread(const char* where) {
  platform::expect_thread(platform::ThreadRule::NotAudioThread, where);
}

}  // namespace morvane::testing
