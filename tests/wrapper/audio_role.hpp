#pragma once
// The runner checks the thread of its audio-side calls (tests' build); a
// test that plays the host's audio thread makes them inside an audio role.
#include "platform/thread_role.hpp"

#define AS_AUDIO(...)                                                                               \
  do {                                                                                              \
    const ::morvane::platform::ThreadRoleScope audio_role_(::morvane::platform::ThreadRole::Audio); \
    __VA_ARGS__;                                                                                    \
  } while (false)
