#pragma once
// Which key presses the editor keeps and which go on to the host.
#include <cstdint>

#include "platform/key_stroke.hpp"
#include "ui/toolkit/editor_content.hpp"

namespace morvane::ui {

// The content's capture list; while a text field has focus also every
// printable key, a key that starts a character, the editing keys (arrows,
// Delete, Backspace, Enter, Home/End), Ctrl+A/C/V/X/Y/Z and Escape (it
// cancels the edit); otherwise Escape only while `capture.escape`. Dead
// keys always (their accent is ours already).
// Other shortcuts (Ctrl, Alt or Super held) stay the host's.
bool editor_takes_key(const KeyCapture& capture, bool text_input_active,
                      const platform::KeyStroke& stroke);

// A key as a VST3 host reports it to onKeyDown: the UTF-16 unit, the
// format's virtual key code and its modifier bits.
platform::KeyStroke vst3_key_stroke(char16_t character, std::int16_t virtual_key,
                                    std::int16_t modifiers);

}  // namespace morvane::ui
