/*
 * Translates the platform's window events into the input state of the toolkit's current context.
 * map_toolkit_keys binds the toolkit's navigation and shortcut keys to the slot numbers that
 * key_slot writes into KeysDown, so it has to run on a context before feed_toolkit_input uses it.
 * feed_toolkit_input walks a batch of events in order, updating pointer position, buttons, wheel,
 * keys, typed characters and modifiers. Losing focus releases every key and modifier and ends any
 * text edit.
 */
#include <cfloat>

#include "imgui.h"
#include "imgui_internal.h"
#include "ui/runtime/frame_runner.hpp"

namespace morvane::ui {

using platform::NamedKey;
using platform::WindowEvent;

namespace {

// Our key slots in the toolkit's KeysDown: named keys by their value,
// letters by their upper-case code.
int key_slot(const platform::KeyStroke& k) {
  // A slot has to match what map_toolkit_keys assigns to the same key. Lower-case letters, digits
  // and other keys get -1 and set no key. For example, the letter 'C' gives slot 67, which is
  // bound to ImGuiKey_C.
  if (k.key != NamedKey::Unnamed) return static_cast<int>(k.key);
  if (k.letter >= 'A' && k.letter <= 'Z') return k.letter;
  return -1;
}

// Every event carries the modifiers, so the toolkit sees the state from the last event of the
// batch.
void set_modifiers(ImGuiIO& io, const platform::Modifiers& m) {
  io.KeyCtrl = m.ctrl;
  io.KeyShift = m.shift;
  io.KeyAlt = m.alt;
  io.KeySuper = m.super;
}

// The keyboard went to another window: a text field being typed into
// stops, as a click elsewhere stops it (its owner applies nothing).
void end_text_edit() {
  // Only an active item that is the text field being edited is cleared. Another active item, such
  // as a held widget, stays active.
  const ImGuiContext& g = *GImGui;
  if (g.ActiveId != 0 && g.ActiveId == g.InputTextState.ID) ImGui::ClearActiveID();
}

}  // namespace

void map_toolkit_keys() {
  ImGuiIO& io = ImGui::GetIO();
  // This is the same enum-to-int conversion that key_slot uses, so the mapping and KeysDown agree.
  const auto slot = [](NamedKey k) { return static_cast<int>(k); };
  io.KeyMap[ImGuiKey_Tab] = slot(NamedKey::Tab);
  io.KeyMap[ImGuiKey_LeftArrow] = slot(NamedKey::Left);
  io.KeyMap[ImGuiKey_RightArrow] = slot(NamedKey::Right);
  io.KeyMap[ImGuiKey_UpArrow] = slot(NamedKey::Up);
  io.KeyMap[ImGuiKey_DownArrow] = slot(NamedKey::Down);
  io.KeyMap[ImGuiKey_PageUp] = slot(NamedKey::PageUp);
  io.KeyMap[ImGuiKey_PageDown] = slot(NamedKey::PageDown);
  io.KeyMap[ImGuiKey_Home] = slot(NamedKey::Home);
  io.KeyMap[ImGuiKey_End] = slot(NamedKey::End);
  io.KeyMap[ImGuiKey_Insert] = slot(NamedKey::Insert);
  io.KeyMap[ImGuiKey_Delete] = slot(NamedKey::Delete);
  io.KeyMap[ImGuiKey_Backspace] = slot(NamedKey::Backspace);
  io.KeyMap[ImGuiKey_Space] = slot(NamedKey::Space);
  io.KeyMap[ImGuiKey_Enter] = slot(NamedKey::Enter);
  io.KeyMap[ImGuiKey_Escape] = slot(NamedKey::Escape);
  io.KeyMap[ImGuiKey_KeyPadEnter] = slot(NamedKey::KeypadEnter);
  // Letters are bound by their upper-case code, as key_slot writes them. Only these six are bound:
  // select all, copy, paste, cut, redo and undo.
  io.KeyMap[ImGuiKey_A] = 'A';
  io.KeyMap[ImGuiKey_C] = 'C';
  io.KeyMap[ImGuiKey_V] = 'V';
  io.KeyMap[ImGuiKey_X] = 'X';
  io.KeyMap[ImGuiKey_Y] = 'Y';
  io.KeyMap[ImGuiKey_Z] = 'Z';
}

void feed_toolkit_input(const std::vector<WindowEvent>& events) {
  ImGuiIO& io = ImGui::GetIO();
  for (const WindowEvent& e : events) {
    // Modifiers are set before the event is handled, so a key event is seen with its own
    // modifiers.
    set_modifiers(io, e.mods);
    switch (e.type) {
      case WindowEvent::Type::PointerMove:
        io.MousePos = ImVec2(e.x, e.y);
        break;
      case WindowEvent::Type::ButtonDown:
      case WindowEvent::Type::ButtonUp:
        io.MousePos = ImVec2(e.x, e.y);
        // Buttons outside 0..2 are ignored, but the pointer position still moves.
        if (e.button >= 0 && e.button < 3) io.MouseDown[e.button] = e.type == WindowEvent::Type::ButtonDown;
        break;
      case WindowEvent::Type::Wheel:
        io.MousePos = ImVec2(e.x, e.y);
        // The wheel adds up, so two wheel events in one batch sum their amounts.
        io.MouseWheel += e.wheel_y;
        io.MouseWheelH += e.wheel_x;
        break;
      case WindowEvent::Type::PointerLeave:
        // The toolkit treats (-FLT_MAX, -FLT_MAX) as no pointer, so nothing stays hovered after
        // the pointer leaves.
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        break;
      case WindowEvent::Type::KeyDown:
      case WindowEvent::Type::KeyUp: {
        const bool down = e.type == WindowEvent::Type::KeyDown;
        const int slot = key_slot(e.key);
        // A key with no slot can still type its character below.
        if (slot >= 0) io.KeysDown[slot] = down;
        // A character is added only on key down and only when it is non-zero.
        if (down && e.key.character) io.AddInputCharacter(static_cast<unsigned int>(e.key.character));
        break;
      }
      case WindowEvent::Type::FocusLost:
        // Key-up events now go to the other window, so keys held at this moment would otherwise
        // stay down.
        for (bool& k : io.KeysDown) k = false;
        set_modifiers(io, {});
        end_text_edit();
        break;
    }
  }
}

}  // namespace morvane::ui
