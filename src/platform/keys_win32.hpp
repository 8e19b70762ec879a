#pragma once
// Windows only: a key message as the editor's KeyStroke.
#include <cstdint>

#include "platform/key_stroke.hpp"

namespace morvane::platform {

// `virtual_key` from WM_KEYDOWN / WM_KEYUP, `extended` its lParam bit 24,
// `character` the WM_CHAR that came with it (0: none); the modifiers as the
// keyboard state has them now.
KeyStroke win32_key_stroke(std::uint32_t virtual_key, bool extended, char32_t character);
Modifiers win32_modifiers();

}  // namespace morvane::platform
