/*
 * Turns X key events into KeyStroke values. The modifier mask gives ctrl, shift, alt (Mod1) and
 * super (Mod4). The keysym gives a named key, a letter from A to Z and, when no ctrl, alt or super
 * is held, a typed character. x11_key_stroke asks Xlib for the keysym and then corrects the flag
 * of a pressed or released modifier key itself, since an X event's state is the one from before
 * the event.
 */
#include "platform/x_keys_posix.hpp"

#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace morvane::platform {
namespace {

NamedKey named_key(KeySym sym) {
  switch (sym) {
    case XK_Return: return NamedKey::Enter;
    case XK_KP_Enter: return NamedKey::KeypadEnter;
    case XK_BackSpace: return NamedKey::Backspace;
    case XK_Delete: case XK_KP_Delete: return NamedKey::Delete;
    case XK_Escape: return NamedKey::Escape;
    case XK_Tab: case XK_ISO_Left_Tab: return NamedKey::Tab;
    case XK_space: return NamedKey::Space;
    case XK_Left: case XK_KP_Left: return NamedKey::Left;
    case XK_Right: case XK_KP_Right: return NamedKey::Right;
    case XK_Up: case XK_KP_Up: return NamedKey::Up;
    case XK_Down: case XK_KP_Down: return NamedKey::Down;
    case XK_Home: case XK_KP_Home: return NamedKey::Home;
    case XK_End: case XK_KP_End: return NamedKey::End;
    case XK_Page_Up: case XK_KP_Page_Up: return NamedKey::PageUp;
    case XK_Page_Down: case XK_KP_Page_Down: return NamedKey::PageDown;
    case XK_Insert: case XK_KP_Insert: return NamedKey::Insert;
    default: return NamedKey::Unnamed;
  }
}

// Latin-1 keysyms are their code points; 0x01000000 + U is code point U.
char32_t keysym_character(KeySym sym) {
  // E.g. 0x41 gives U+0041 as it stands, and 0x010020AC gives U+20AC.
  if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF)) return static_cast<char32_t>(sym);
  if (sym >= 0x01000100 && sym <= 0x0110FFFF) return static_cast<char32_t>(sym - 0x01000000);
  // Keypad digits and the keypad decimal give plain characters; other keypad keys give none.
  if (sym >= XK_KP_0 && sym <= XK_KP_9) return static_cast<char32_t>(U'0' + (sym - XK_KP_0));
  if (sym == XK_KP_Decimal) return U'.';
  return 0;
}

}  // namespace

Modifiers x11_modifiers(unsigned int state) {
  Modifiers m;
  m.ctrl = (state & ControlMask) != 0;
  m.shift = (state & ShiftMask) != 0;
  m.alt = (state & Mod1Mask) != 0;
  m.super = (state & Mod4Mask) != 0;
  return m;
}

KeyStroke keysym_stroke(unsigned long keysym, unsigned int state) {
  KeyStroke k;
  k.mods = x11_modifiers(state);
  k.key = named_key(keysym);
  // Both cases give the uppercase letter, e.g. XK_q and XK_Q both give 'Q', so a shortcut matches
  // with or without shift.
  if (keysym >= XK_a && keysym <= XK_z) k.letter = static_cast<char>('A' + (keysym - XK_a));
  if (keysym >= XK_A && keysym <= XK_Z) k.letter = static_cast<char>('A' + (keysym - XK_A));
  const bool shortcut = k.mods.ctrl || k.mods.alt || k.mods.super;
  // With ctrl, alt or super held, character is left at its default, so a shortcut never types
  // text.
  if (!shortcut) k.character = keysym_character(keysym);
  return k;
}

KeyStroke x11_key_stroke(XKeyEvent* event) {
  char buffer[16];
  KeySym sym = NoSymbol;
  // The text written into buffer is not used; only the keysym is kept.
  XLookupString(event, buffer, sizeof(buffer), &sym, nullptr);
  KeyStroke k = keysym_stroke(sym, event->state);
  // The modifier keys themselves: the state after this event.
  const bool down = event->type == KeyPress;
  if (sym == XK_Control_L || sym == XK_Control_R) k.mods.ctrl = down;
  if (sym == XK_Shift_L || sym == XK_Shift_R) k.mods.shift = down;
  if (sym == XK_Alt_L || sym == XK_Alt_R || sym == XK_Meta_L || sym == XK_Meta_R) k.mods.alt = down;
  if (sym == XK_Super_L || sym == XK_Super_R) k.mods.super = down;
  return k;
}

}  // namespace morvane::platform
