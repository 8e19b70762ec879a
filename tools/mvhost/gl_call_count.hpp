#pragma once
// The plug-in's GLX calls as the mvhost executable sees them on their way to
// the driver (tools/mvhost/interpose): buffer swaps (frames shown) and every
// call that makes a context current (no GL work happens without one); and
// its round trips to the X server. Zero in programs that link the host code
// without the interposer.
#include <atomic>
#include <cstdint>

namespace mvhost {

struct GlCallCount {
  std::atomic<std::uint64_t> swaps{0};
  std::atomic<std::uint64_t> make_current{0};
  // Xlib calls that waited for the server's answer, on any connection but
  // `host_display` (mvhost's own window's, set once it is open).
  std::atomic<std::uint64_t> x_round_trips{0};
  std::atomic<const void*> host_display{nullptr};
};

GlCallCount& gl_call_count();

}  // namespace mvhost
