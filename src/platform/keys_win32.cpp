/*
 * Turns a Windows key message into a KeyStroke. The virtual key picks the named key and the Latin
 * letter, and the live keyboard state gives the modifiers. The WM_CHAR character is kept only when
 * it is printable and no shortcut modifier is held.
 */
#include "platform/keys_win32.hpp"

#include <windows.h>

namespace morvane::platform {
namespace {

NamedKey named_key(std::uint32_t vk, bool extended) {
  switch (vk) {
    // The extended-key bit tells the keypad's Enter from the main Enter.
    case VK_RETURN: return extended ? NamedKey::KeypadEnter : NamedKey::Enter;
    case VK_BACK: return NamedKey::Backspace;
    case VK_DELETE: return NamedKey::Delete;
    case VK_ESCAPE: return NamedKey::Escape;
    case VK_TAB: return NamedKey::Tab;
    case VK_SPACE: return NamedKey::Space;
    case VK_LEFT: return NamedKey::Left;
    case VK_RIGHT: return NamedKey::Right;
    case VK_UP: return NamedKey::Up;
    case VK_DOWN: return NamedKey::Down;
    case VK_HOME: return NamedKey::Home;
    case VK_END: return NamedKey::End;
    case VK_PRIOR: return NamedKey::PageUp;
    case VK_NEXT: return NamedKey::PageDown;
    case VK_INSERT: return NamedKey::Insert;
    default: return NamedKey::Unnamed;
  }
}

// The high bit of GetKeyState is set while the key is down.
bool held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

Modifiers win32_modifiers() {
  Modifiers m;
  m.ctrl = held(VK_CONTROL);
  m.shift = held(VK_SHIFT);
  m.alt = held(VK_MENU);
  m.super = held(VK_LWIN) || held(VK_RWIN);
  return m;
}

KeyStroke win32_key_stroke(std::uint32_t virtual_key, bool extended, char32_t character) {
  KeyStroke k;
  k.mods = win32_modifiers();
  k.key = named_key(virtual_key, extended);
  if (virtual_key >= 'A' && virtual_key <= 'Z') k.letter = static_cast<char>(virtual_key);
  // AltGr arrives as Ctrl+Alt and types characters; other shortcuts type none.
  const bool alt_gr = k.mods.ctrl && k.mods.alt;
  const bool shortcut = (k.mods.ctrl || k.mods.alt || k.mods.super) && !alt_gr;
  // Control characters below space and DEL type nothing. For example, Ctrl+C gives letter 'C' and
  // character 0, while a key pressed with both Ctrl and Alt held, as AltGr reports it, keeps its
  // character.
  if (!shortcut && character >= 0x20 && character != 0x7F) k.character = character;
  return k;
}

}  // namespace morvane::platform
