/*
 * Creates WGL contexts and switches the thread's current context for a while, then restores it.
 * create_wgl_context sets the pixel format, makes a legacy context, and makes it current so the
 * extension functions can be looked up. It then tries a 3.3 core context. Any context that is not
 * returned is deleted, and the function leaves the thread's previous context current. WglScope
 * saves the current DC and context in enter and puts them back in leave.
 */
#include "platform/gl_context_win32.hpp"

#include <cstring>

namespace morvane::platform {
namespace {

// WGL_ARB_create_context, WGL_ARB_create_context_profile, WGL_EXT_swap_control.
using CreateContextAttribs = HGLRC(WINAPI*)(HDC, HGLRC, const int*);
using SwapIntervalExt = BOOL(WINAPI*)(int);
constexpr int kContextMajor = 0x2091;
constexpr int kContextMinor = 0x2092;
constexpr int kContextProfileMask = 0x9126;
constexpr int kContextCoreProfile = 0x00000001;

template <class Function>
Function wgl_function(const char* name) {
  // Some drivers answer a missing function with small values, not null.
  PROC p = wglGetProcAddress(name);
  const auto value = reinterpret_cast<std::intptr_t>(p);
  // The values -1 through 3 all count as missing, so a driver that returns 2 still makes the
  // caller fall back.
  if (value >= -1 && value <= 3) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(p));
}

bool set_pixel_format(HDC dc) {
  PIXELFORMATDESCRIPTOR pfd{};
  pfd.nSize = sizeof(pfd);
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.iPixelType = PFD_TYPE_RGBA;
  // Asks for 24 colour bits plus 8 alpha bits. ChoosePixelFormat picks the closest format the
  // driver offers.
  pfd.cColorBits = 24;
  pfd.cAlphaBits = 8;
  pfd.iLayerType = PFD_MAIN_PLANE;
  const int format = ChoosePixelFormat(dc, &pfd);
  return format != 0 && SetPixelFormat(dc, format, &pfd);
}

}  // namespace

bool WglScope::enter(HDC dc, HGLRC context) {
  saved_dc_ = wglGetCurrentDC();
  saved_context_ = wglGetCurrentContext();
  // This is set before the switch is tried, so a failed wglMakeCurrent can still restore the saved
  // context through leave.
  entered_ = true;
  if (wglMakeCurrent(dc, context)) return true;
  leave();
  return false;
}

void WglScope::leave() {
  // A second leave, or a leave with no enter, does nothing.
  if (!entered_) return;
  entered_ = false;
  if (saved_context_) {
    wglMakeCurrent(saved_dc_, saved_context_);
  } else {
    wglMakeCurrent(nullptr, nullptr);
  }
  saved_dc_ = nullptr;
  saved_context_ = nullptr;
}

HGLRC create_wgl_context(HDC dc, GlFlavor& flavor, std::string& error) {
  if (!set_pixel_format(dc)) {
    error = "no double-buffered RGBA pixel format";
    return nullptr;
  }
  // The 2.1 context WGL makes on its own is also what it takes to look up
  // wglCreateContextAttribsARB.
  HGLRC legacy = wglCreateContext(dc);
  if (!legacy) {
    error = "wglCreateContext failed";
    return nullptr;
  }
  WglScope scope;
  // wglGetProcAddress needs a current context, so the legacy one must be current before the
  // lookup.
  if (!scope.enter(dc, legacy)) {
    wglDeleteContext(legacy);
    error = "the new context could not be made current";
    return nullptr;
  }
  HGLRC chosen = legacy;
  flavor = GlFlavor::Legacy21;
  if (auto create = wgl_function<CreateContextAttribs>("wglCreateContextAttribsARB")) {
    // Name-and-value pairs ending in zero: version 3.3 with the core profile.
    const int core[] = {kContextMajor, 3, kContextMinor, 3, kContextProfileMask, kContextCoreProfile, 0};
    if (HGLRC modern = create(dc, nullptr, core)) {
      chosen = modern;
      flavor = GlFlavor::Core33;
    }
  }
  if (chosen != legacy) {
    // The legacy context is released and deleted before the chosen one is made current, so only
    // one context is kept.
    scope.leave();
    wglDeleteContext(legacy);
    // If this fails, enter has already restored the previous context, so only the new context has
    // to be deleted.
    if (!scope.enter(dc, chosen)) {
      wglDeleteContext(chosen);
      error = "the 3.3 core context could not be made current";
      return nullptr;
    }
  }
  // The swap interval applies to the context current now, which is the chosen one.
  if (auto swap_interval = wgl_function<SwapIntervalExt>("wglSwapIntervalEXT")) swap_interval(0);
  scope.leave();
  return chosen;
}

}  // namespace morvane::platform
