// The GLX entry points the plug-in's window calls, defined in the mvhost
// executable and exported from it (tools/CMakeLists.txt): a library that
// mvhost loads binds to these ahead of the GL library's, as the executable
// comes first in the global lookup scope. Each one counts and hands the call
// on to the real function of the GLX library the plug-in brought in.
#include <GL/glx.h>
#include <dlfcn.h>

#include "mvhost/gl_call_count.hpp"

namespace {

void* real(const char* name) {
  for (const char* lib : {"libGLX.so.0", "libGL.so.1"}) {
    if (void* handle = dlopen(lib, RTLD_LAZY | RTLD_NOLOAD)) {
      void* f = dlsym(handle, name);
      dlclose(handle);
      if (f) return f;
    }
  }
  return nullptr;
}

template <class F>
F real_as(const char* name) {
  return reinterpret_cast<F>(real(name));
}

}  // namespace

// Visible from outside the executable, whatever the build's default.
#define MVHOST_EXPORTED __attribute__((visibility("default")))

extern "C" {

MVHOST_EXPORTED Bool glXMakeCurrent(Display* dpy, GLXDrawable drawable, GLXContext ctx) {
  mvhost::gl_call_count().make_current.fetch_add(1);
  static const auto f = real_as<Bool (*)(Display*, GLXDrawable, GLXContext)>("glXMakeCurrent");
  return f ? f(dpy, drawable, ctx) : False;
}

MVHOST_EXPORTED Bool glXMakeContextCurrent(Display* dpy, GLXDrawable draw, GLXDrawable read, GLXContext ctx) {
  mvhost::gl_call_count().make_current.fetch_add(1);
  static const auto f =
      real_as<Bool (*)(Display*, GLXDrawable, GLXDrawable, GLXContext)>("glXMakeContextCurrent");
  return f ? f(dpy, draw, read, ctx) : False;
}

MVHOST_EXPORTED void glXSwapBuffers(Display* dpy, GLXDrawable drawable) {
  mvhost::gl_call_count().swaps.fetch_add(1);
  static const auto f = real_as<void (*)(Display*, GLXDrawable)>("glXSwapBuffers");
  if (f) f(dpy, drawable);
}

}  // extern "C"
