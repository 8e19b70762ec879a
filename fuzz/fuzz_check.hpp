#pragma once
// What a fuzz target may assert: a broken promise ends the run as a crash,
// with the reason on stderr.
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                         \
  do {                                                                      \
    if (!(condition)) {                                                     \
      std::fprintf(stderr, "fuzz check failed: %s (%s)\n", what, #condition); \
      std::abort();                                                         \
    }                                                                       \
  } while (0)
