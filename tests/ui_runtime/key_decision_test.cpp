/*
 * Tests editor_takes_key, which decides from a KeyCapture, whether a text field is active, and a
 * KeyStroke whether the editor keeps a key or it goes to the host. It also tests the two
 * converters that build KeyStrokes from VST3 key events and from X11 keysyms. The helpers chr,
 * named and ctrl build strokes with one field set. The table test gives each case a fresh capture
 * of the main panel's characters, with that case's escape flag applied.
 */
#include "ui/runtime/key_decision.hpp"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "platform/x_keys_posix.hpp"

namespace morvane::ui {
namespace {

using platform::KeyStroke;
using platform::NamedKey;

KeyCapture main_panel_capture() {
  KeyCapture c;
  // Outside a text field, only characters in this list are taken: the dot, letters of both cases
  // and digits.
  c.characters = U".ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz";
  return c;
}

KeyStroke chr(char32_t c) {
  KeyStroke k;
  k.character = c;
  // A lowercase letter also carries its uppercase letter; for example, U'c' gives 'A' + 2 = 'C',
  // matching what the converters below produce.
  if (c >= U'a' && c <= U'z') k.letter = static_cast<char>('A' + (c - U'a'));
  return k;
}
KeyStroke named(NamedKey n) {
  KeyStroke k;
  k.key = n;
  return k;
}
KeyStroke ctrl(char letter) {
  KeyStroke k;
  k.letter = letter;
  k.mods.ctrl = true;
  return k;
}

// One table row: the stroke, whether a text field is active, whether the capture asks for Escape,
// and the expected answer; what labels any failure.
struct Case {
  const char* what;
  KeyStroke stroke;
  bool text_active;
  bool escape_wanted;
  bool taken;
};

TEST(KeyDecision, TakesTheCaptureListTextKeysAndEscapeOnlyAsAsked) {
  KeyStroke space = chr(U' ');
  // Space carries both its character and its named key; it is not in the capture list, so only a
  // text field takes it.
  space.key = NamedKey::Space;
  KeyStroke shift_a = chr(U'A');
  shift_a.mods.shift = true;
  KeyStroke alt_a = chr(0);
  // Alt+A has a letter but no character, so the capture list cannot claim it and it is expected to
  // go to the host.
  alt_a.letter = 'A';
  alt_a.mods.alt = true;
  // A dead key (the accent waits in the system for the next key) and the
  // first half of a UTF-16 pair: neither types anything yet.
  KeyStroke dead = chr(0);
  dead.dead = dead.composing = true;
  KeyStroke half = chr(0);
  half.composing = true;
  // A composing stroke under Ctrl is expected to stay a host shortcut, even in a text field.
  KeyStroke ctrl_half = ctrl(0);
  ctrl_half.composing = true;
  // A code point above U+FFFF: it is taken in a text field and handed on outside one.
  KeyStroke emoji = chr(U'\U0001F600');
  const Case cases[] = {
      {"a letter", chr(U'a'), false, false, true},
      {"a digit", chr(U'7'), false, false, true},
      {"a dot", chr(U'.'), false, false, true},
      {"shifted letter", shift_a, false, false, true},
      {"bracket outside text", chr(U'['), false, false, false},
      {"space outside text", space, false, false, false},
      {"Enter outside text", named(NamedKey::Enter), false, false, false},
      {"arrow outside text", named(NamedKey::Left), false, false, false},
      {"Ctrl+S is the host's", ctrl('S'), false, false, false},
      {"Ctrl+C outside text is the host's", ctrl('C'), false, false, false},
      {"Alt+A is the host's", alt_a, false, false, false},
      {"Escape without a modal", named(NamedKey::Escape), false, false, false},
      {"Escape with a modal", named(NamedKey::Escape), false, true, true},
      // Escape cancels an edit in a text field, a modal or not.
      {"Escape in text without a modal", named(NamedKey::Escape), true, false, true},
      {"bracket in text", chr(U'['), true, false, true},
      {"space in text", space, true, false, true},
      {"umlaut in text", chr(U'\u00fc'), true, false, true},
      {"arrow in text", named(NamedKey::Left), true, false, true},
      {"Home in text", named(NamedKey::Home), true, false, true},
      {"End in text", named(NamedKey::End), true, false, true},
      {"Delete in text", named(NamedKey::Delete), true, false, true},
      {"Backspace in text", named(NamedKey::Backspace), true, false, true},
      {"Enter in text", named(NamedKey::Enter), true, false, true},
      {"Ctrl+C in text", ctrl('C'), true, false, true},
      {"Ctrl+V in text", ctrl('V'), true, false, true},
      {"Ctrl+X in text", ctrl('X'), true, false, true},
      {"Ctrl+Z in text", ctrl('Z'), true, false, true},
      {"Ctrl+S in text is the host's", ctrl('S'), true, false, false},
      {"Tab in text is the host's", named(NamedKey::Tab), true, false, false},
      {"PageUp in text is the host's", named(NamedKey::PageUp), true, false, false},
      {"a dead key in text", dead, true, false, true},
      {"a dead key outside text is never handed on", dead, false, false, true},
      {"a first half in text", half, true, false, true},
      {"a first half outside text goes on with its partner", half, false, false, false},
      {"a first half under Ctrl stays a shortcut", ctrl_half, true, false, false},
      {"a character outside the basic plane in text", emoji, true, false, true},
      {"a character outside the basic plane outside text", emoji, false, false, false},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case keeps one case's escape flag from reaching the next.
    KeyCapture capture = main_panel_capture();
    capture.escape = c.escape_wanted;
    EXPECT_EQ(editor_takes_key(capture, c.text_active, c.stroke), c.taken) << c.what;
  }
}

TEST(KeyDecision, TheQuantEditorsExtraKeysAreTakenOnlyWhileListed) {
  KeyCapture capture = main_panel_capture();
  EXPECT_FALSE(editor_takes_key(capture, false, chr(U'=')));
  EXPECT_FALSE(editor_takes_key(capture, false, named(NamedKey::Backspace)));
  // Listing extra characters and setting the enter and backspace flags makes the same keys taken
  // with no text field active.
  capture.characters += U" ,=\"-_#[](){}";
  capture.enter = true;
  capture.backspace = true;
  EXPECT_TRUE(editor_takes_key(capture, false, chr(U'=')));
  EXPECT_TRUE(editor_takes_key(capture, false, named(NamedKey::Enter)));
  EXPECT_TRUE(editor_takes_key(capture, false, named(NamedKey::Backspace)));
}

TEST(KeyDecision, Vst3KeysBecomeStrokes) {
  const KeyStroke a = vst3_key_stroke(u'a', 0, 0);
  EXPECT_EQ(a.character, U'a');
  EXPECT_EQ(a.letter, 'A');
  // A modifier value of 4 sets ctrl; under ctrl the character is cleared and only the letter
  // remains.
  const KeyStroke ctrl_c = vst3_key_stroke(u'c', 0, 4);
  EXPECT_TRUE(ctrl_c.mods.ctrl);
  EXPECT_EQ(ctrl_c.character, 0u);
  EXPECT_EQ(ctrl_c.letter, 'C');
  EXPECT_EQ(vst3_key_stroke(0, 6, 0).key, NamedKey::Escape);
  EXPECT_EQ(vst3_key_stroke(0, 1, 0).key, NamedKey::Backspace);
  EXPECT_EQ(vst3_key_stroke(0, 4, 0).key, NamedKey::Enter);
  EXPECT_EQ(vst3_key_stroke(0, 22, 0).key, NamedKey::Delete);
  EXPECT_EQ(vst3_key_stroke(0, 11, 0).key, NamedKey::Left);
  const KeyStroke space = vst3_key_stroke(0, 7, 0);
  EXPECT_EQ(space.character, U' ');
  // 0xD800 is a lone leading surrogate with no character of its own, so character stays 0.
  EXPECT_EQ(vst3_key_stroke(0xD800, 0, 0).character, 0u);
}

TEST(KeyDecision, X11KeysymsBecomeStrokes) {
  const KeyStroke a = platform::keysym_stroke(XK_a, 0);
  EXPECT_EQ(a.character, U'a');
  EXPECT_EQ(a.letter, 'A');
  // ControlMask acts like the VST3 ctrl modifier: there is no character, and the letter and ctrl
  // are kept.
  const KeyStroke ctrl_v = platform::keysym_stroke(XK_v, ControlMask);
  EXPECT_EQ(ctrl_v.character, 0u);
  EXPECT_EQ(ctrl_v.letter, 'V');
  EXPECT_TRUE(ctrl_v.mods.ctrl);
  EXPECT_EQ(platform::keysym_stroke(XK_Return, 0).key, NamedKey::Enter);
  // The keypad arrow maps to the same named key as the main arrow.
  EXPECT_EQ(platform::keysym_stroke(XK_KP_Left, 0).key, NamedKey::Left);
  EXPECT_EQ(platform::keysym_stroke(XK_udiaeresis, 0).character, U'\u00fc');
  // A keysym of 0x01000000 plus a code point carries that code point, here U+20AC.
  EXPECT_EQ(platform::keysym_stroke(0x010020AC, 0).character, U'\u20ac');
  EXPECT_EQ(platform::keysym_stroke(XK_space, 0).key, NamedKey::Space);
}

}  // namespace
}  // namespace morvane::ui
