#pragma once
// The lock that keeps process, reset and initialize apart, and the
// flush-to-zero mode around process and reset.
#include <xmmintrin.h>

#include <atomic>
#include <thread>

namespace morvane::wrapper {

// Not a mutex: the audio thread only ever tries it (and plays silence for a
// block it cannot get, which happens only while the host breaks its own
// threading rules); other threads wait by yielding.
class PluginLock {
 public:
  bool try_lock() { return !busy_.exchange(true, std::memory_order_acquire); }
  void lock() {
    while (busy_.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
  }
  void unlock() { busy_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> busy_{false};
};

// Denormals flushed to zero (FTZ and DAZ) for the scope, then the caller's mode back.
class FlushToZeroScope {
 public:
  FlushToZeroScope() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | 0x8040u); }
  ~FlushToZeroScope() { _mm_setcsr(saved_); }
  FlushToZeroScope(const FlushToZeroScope&) = delete;
  FlushToZeroScope& operator=(const FlushToZeroScope&) = delete;

 private:
  unsigned int saved_;
};

}  // namespace morvane::wrapper
