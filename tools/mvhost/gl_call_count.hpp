#pragma once
// The plug-in's GLX calls as the mvhost executable sees them on their way to
// the driver (tools/mvhost/interpose): buffer swaps (frames shown) and every
// call that makes a context current (no GL work happens without one). Zero
// in programs that link the host code without the interposer.
#include <atomic>
#include <cstdint>

namespace mvhost {

struct GlCallCount {
  std::atomic<std::uint64_t> swaps{0};
  std::atomic<std::uint64_t> make_current{0};
};

GlCallCount& gl_call_count();

}  // namespace mvhost
