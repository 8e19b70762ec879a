#pragma once
// Whether this binary is built with a sanitizer that brings its own
// allocator (and lock interceptors): tests that count allocations or locks by
// standing in front of the C library count nothing there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MORVANE_SANITIZER_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define MORVANE_SANITIZER_BUILD 1
#endif
#endif
#ifndef MORVANE_SANITIZER_BUILD
#define MORVANE_SANITIZER_BUILD 0
#endif

#define MORVANE_SKIP_COUNTING_UNDER_SANITIZER()                                                      \
  do {                                                                                               \
    if (MORVANE_SANITIZER_BUILD)                                                                     \
      GTEST_SKIP() << "the sanitizer serves allocations and locks with its own allocator and "      \
                      "interceptors, so counts taken in front of the C library see none of them";   \
  } while (0)
