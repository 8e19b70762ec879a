#pragma once
// X key events and modifier masks as our key strokes.
#include <X11/Xlib.h>

#include "platform/key_stroke.hpp"

namespace morvane::platform {

Modifiers x11_modifiers(unsigned int state);
KeyStroke x11_key_stroke(XKeyEvent* event);
// The stroke of one keysym under a modifier state (the part that needs no
// server, for tests).
KeyStroke keysym_stroke(unsigned long keysym, unsigned int state);

}  // namespace morvane::platform
