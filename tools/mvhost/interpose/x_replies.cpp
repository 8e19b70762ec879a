// Xlib's reply wait, defined in the mvhost executable and exported from it
// (tools/CMakeLists.txt): every Xlib call that waits for the X server's
// answer (a round trip: XSync, XGetWindowAttributes, XQueryTree...) goes
// through it, the library's own calls too, and binds to this one first.
// Those on a connection other than mvhost's own window's are counted: the
// plug-in's.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include "mvhost/gl_call_count.hpp"

#define MVHOST_EXPORTED __attribute__((visibility("default")))

extern "C" {

// Xlib's internal entry: the reply buffer is an xReply union we never read.
MVHOST_EXPORTED Status _XReply(Display* dpy, void* reply, int extra, Bool discard) {
  if (dpy != mvhost::gl_call_count().host_display.load()) mvhost::gl_call_count().x_round_trips.fetch_add(1);
  using Real = Status (*)(Display*, void*, int, Bool);
  static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "_XReply"));
  return real ? real(dpy, reply, extra, discard) : 0;
}

}  // extern "C"
