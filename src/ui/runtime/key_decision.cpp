/*
 * Decides, from the content's capture list and whether a text field has focus, which key strokes
 * the editor keeps, and turns a VST3 host's onKeyDown arguments into the same KeyStroke the
 * decision reads.
 */
#include "ui/runtime/key_decision.hpp"

namespace morvane::ui {

using platform::KeyStroke;
using platform::NamedKey;

namespace {

bool is_editing_key(NamedKey k) {
  switch (k) {
    case NamedKey::Left:
    case NamedKey::Right:
    case NamedKey::Up:
    case NamedKey::Down:
    case NamedKey::Home:
    case NamedKey::End:
    case NamedKey::Delete:
    case NamedKey::Backspace:
    case NamedKey::Enter:
    case NamedKey::KeypadEnter:
      return true;
    default:
      return false;
  }
}

bool is_edit_shortcut(char letter) {
  return letter == 'A' || letter == 'C' || letter == 'V' || letter == 'X' || letter == 'Y' ||
         letter == 'Z';
}

// Excludes the C0 controls, DEL and the C1 controls.
bool printable(char32_t c) { return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0); }

}  // namespace

bool editor_takes_key(const KeyCapture& capture, bool text_input_active, const KeyStroke& k) {
  // The system already holds a dead key's accent for the next key typed here.
  if (k.dead) return true;
  // Escape ends an edit in a text field (without applying it).
  if (k.key == NamedKey::Escape) return capture.escape || text_input_active;
  // Escape is decided above, so Ctrl+Escape still follows the Escape rule rather than this one.
  const bool shortcut = k.mods.ctrl || k.mods.alt || k.mods.super;
  if (text_input_active) {
    // Only Ctrl alone with A, C, V, X, Y or Z stays here; Alt or Super held, or any other letter,
    // goes to the host.
    if (shortcut) return k.mods.ctrl && !k.mods.alt && !k.mods.super && is_edit_shortcut(k.letter);
    if (is_editing_key(k.key) || k.composing) return true;
    if (k.character && printable(k.character)) return true;
  }
  // Outside a text field Enter and Backspace follow their capture flags and any other key must
  // name its character in `capture.characters`; a stroke with no character never matches.
  if (shortcut) return false;
  if (k.key == NamedKey::Enter || k.key == NamedKey::KeypadEnter) return capture.enter;
  if (k.key == NamedKey::Backspace) return capture.backspace;
  return k.character != 0 && capture.characters.find(k.character) != std::u32string::npos;
}

KeyStroke vst3_key_stroke(char16_t character, std::int16_t virtual_key, std::int16_t modifiers) {
  // VST3 modifier bits: shift, alternate, command (Ctrl off the Mac), control.
  KeyStroke k;
  k.mods.shift = (modifiers & 1) != 0;
  k.mods.alt = (modifiers & 2) != 0;
  // Both Ctrl-like bits land in ctrl; super is never set here.
  k.mods.ctrl = (modifiers & 4) != 0 || (modifiers & 8) != 0;
  switch (virtual_key) {
    case 1: k.key = NamedKey::Backspace; break;
    case 2: k.key = NamedKey::Tab; break;
    case 4: k.key = NamedKey::Enter; break;
    case 6: k.key = NamedKey::Escape; break;
    // Space gets its character here so that it also types a space.
    case 7: k.key = NamedKey::Space; character = u' '; break;
    case 9: k.key = NamedKey::End; break;
    case 10: k.key = NamedKey::Home; break;
    case 11: k.key = NamedKey::Left; break;
    case 12: k.key = NamedKey::Up; break;
    case 13: k.key = NamedKey::Right; break;
    case 14: k.key = NamedKey::Down; break;
    case 15: k.key = NamedKey::PageUp; break;
    case 16: k.key = NamedKey::PageDown; break;
    case 19: k.key = NamedKey::KeypadEnter; break;
    case 21: k.key = NamedKey::Insert; break;
    case 22: k.key = NamedKey::Delete; break;
    default: break;
  }
  // Both cases give the upper-case letter, and it is kept even with Ctrl held. Example: Ctrl+'c'
  // yields letter 'C' with no character, which editor_takes_key keeps in a text field as an edit
  // shortcut.
  if (character >= u'a' && character <= u'z') k.letter = static_cast<char>('A' + (character - u'a'));
  if (character >= u'A' && character <= u'Z') k.letter = static_cast<char>('A' + (character - u'A'));
  // Lone surrogates and control units type nothing.
  const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
  if (!k.mods.ctrl && !k.mods.alt && !surrogate && character >= 0x20 && character != 0x7F) {
    k.character = character;
  }
  return k;
}

}  // namespace morvane::ui
