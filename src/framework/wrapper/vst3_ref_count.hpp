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
