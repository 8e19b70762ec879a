// Key messages as the editor's key strokes, with the keyboard state set for
// this thread (GetKeyState reads it).
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/keys_win32.hpp"

namespace morvane::platform {
namespace {

// Holds the given virtual keys down in this thread's keyboard state.
class HeldKeys {
 public:
  // The thread's current state is saved whole before being replaced. Only the listed keys are
  // down; every other key, toggles included, reads as up.
  explicit HeldKeys(std::initializer_list<int> keys) {
    GetKeyboardState(saved_);
    BYTE state[256] = {};
    // GetKeyState reports a key as down when the high bit, 0x80, of its state byte is set.
    for (int k : keys) state[k] = 0x80;
    SetKeyboardState(state);
  }
  // Restoring the saved state keeps one case's keys from leaking into the next.
  ~HeldKeys() { SetKeyboardState(saved_); }

 private:
  BYTE saved_[256] = {};
};

// One key message and what the stroke must become. letter and character are the stroke's expected
// fields; 0 means none.
struct Case {
  const char* what;
  std::initializer_list<int> held;
  std::uint32_t vk;
  bool extended;
  char32_t typed;  // the WM_CHAR that came with it
  NamedKey key;
  char letter;
  char32_t character;
};

TEST(Win32KeyStroke, NamesKeysAndKeepsOnlyTypedText) {
  // Ctrl+C and Alt+F arrive with a character but must yield character 0. Ctrl+Alt, as AltGr sends
  // it, must keep its typed '@'.
  const Case cases[] = {
      {"Return", {}, VK_RETURN, false, U'\r', NamedKey::Enter, 0, 0},
      {"keypad Enter", {}, VK_RETURN, true, U'\r', NamedKey::KeypadEnter, 0, 0},
      {"Backspace's control character", {}, VK_BACK, false, 0x08, NamedKey::Backspace, 0, 0},
      {"Delete", {}, VK_DELETE, true, 0, NamedKey::Delete, 0, 0},
      {"page down", {}, VK_NEXT, true, 0, NamedKey::PageDown, 0, 0},
      {"a letter", {}, 'A', false, U'a', NamedKey::Unnamed, 'A', U'a'},
      {"a digit", {}, '7', false, U'7', NamedKey::Unnamed, 0, U'7'},
      {"a non-Latin character", {}, 'E', false, U'\u00e9', NamedKey::Unnamed, 'E', U'\u00e9'},
      {"space", {}, VK_SPACE, false, U' ', NamedKey::Space, 0, U' '},
      {"Ctrl+C: a shortcut types nothing", {VK_CONTROL}, 'C', false, 0x03, NamedKey::Unnamed, 'C', 0},
      {"Alt+F", {VK_MENU}, 'F', false, U'f', NamedKey::Unnamed, 'F', 0},
      {"AltGr (Ctrl+Alt) types", {VK_CONTROL, VK_MENU}, 'Q', false, U'@', NamedKey::Unnamed, 'Q', U'@'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeldKeys held(c.held);
    // The stroke is built from the key code, the extended flag and the WM_CHAR, while the held
    // keys are in effect.
    const KeyStroke k = win32_key_stroke(c.vk, c.extended, c.typed);
    EXPECT_EQ(k.key, c.key);
    EXPECT_EQ(k.letter, c.letter);
    EXPECT_EQ(k.character, c.character);
  }
}

TEST(Win32KeyStroke, ReadsTheModifiersHeld) {
  // VK_LWIN counts as super; VK_MENU (Alt) is not held, so alt must be false.
  HeldKeys held({VK_SHIFT, VK_CONTROL, VK_LWIN});
  const Modifiers m = win32_modifiers();
  EXPECT_TRUE(m.shift);
  EXPECT_TRUE(m.ctrl);
  EXPECT_TRUE(m.super);
  EXPECT_FALSE(m.alt);
}

}  // namespace
}  // namespace morvane::platform
