#pragma once
// The reference count of every object we hand a VST3 host: addRef and
// release may come on any thread; the last release deletes the owner.
#include <atomic>
#include <cstdint>

#include "framework/wrapper/host_entry.hpp"

namespace morvane::wrapper {

class Vst3RefCount {
 public:
  std::uint32_t add() {
    return host_entry("FUnknown::addRef", EntryThread::Any, std::uint32_t{0}, [&] { return ++refs_; });
  }
  // A reference for a callback of ours that the host does not hold (our
  // own timer's tick): none once the count has reached zero, the owner then
  // being on its way out. Released with release().
  bool try_add() noexcept {
    std::uint32_t n = refs_.load(std::memory_order_acquire);
    while (n != 0) {
      if (refs_.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel, std::memory_order_acquire)) return true;
    }
    return false;
  }
  template <class Owner>
  std::uint32_t release(Owner* owner) {
    return host_entry("FUnknown::release", EntryThread::Any, std::uint32_t{0}, [&] {
      const std::uint32_t left = --refs_;
      if (left == 0) delete owner;
      return left;
    });
  }

 private:
  std::atomic<std::uint32_t> refs_{1};
};

}  // namespace morvane::wrapper
