#pragma once
// One key press or release as the editor sees it, whatever reported it (our
// X11 window or a VST3 host's onKeyDown).
#include <cstdint>

namespace morvane::platform {

// Keys without a character of their own, and the ones whose meaning does
// not depend on the keyboard layout.
enum class NamedKey : std::uint8_t {
  Unnamed = 0,
  Enter,
  KeypadEnter,
  Backspace,
  Delete,
  Escape,
  Tab,
  Space,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Count
};

struct Modifiers {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  bool super = false;
};

struct KeyStroke {
  NamedKey key = NamedKey::Unnamed;
  // The text the key types (0: none, or a shortcut with Ctrl / Alt held).
  char32_t character = 0;
  // 'A'..'Z' when the key is a Latin letter, whatever the modifiers (for
  // shortcuts such as Ctrl+C); 0 otherwise.
  char letter = 0;
  Modifiers mods;
  // The key starts a character a later key finishes (the first half of a
  // UTF-16 pair, an input method's key): it types nothing yet, and belongs
  // to a text field being typed into.
  bool composing = false;
  // A dead key: the system keeps its accent for the next key, so the key
  // handed on as well would get its accent twice.
  bool dead = false;
};

}  // namespace morvane::platform
