/*
 * Keeps held notes in a fixed array, oldest first, shifting elements on removal.
 */
#include "plugin/held_notes.hpp"

namespace morvane {

namespace {
void remove_at(HeldNotes& held, std::size_t index) {
  for (std::size_t i = index; i + 1 < held.count; ++i) held.notes[i] = held.notes[i + 1];
  --held.count;
}
}  // namespace

void push_held_note(HeldNotes& held, std::uint8_t note) {
  // Releasing first means a re-pushed note moves to the top instead of appearing twice.
  release_held_note(held, note);
  // When all 16 slots are full, index 0 is dropped so the append stays in bounds.
  if (held.count == HeldNotes::capacity) remove_at(held, 0);
  held.notes[held.count++] = note;
}

void release_held_note(HeldNotes& held, std::uint8_t note) {
  for (std::size_t i = 0; i < held.count; ++i) {
    if (held.notes[i] == note) {
      remove_at(held, i);
      return;
    }
  }
}

std::optional<std::uint8_t> last_held_note(const HeldNotes& held) {
  if (held.count == 0) return std::nullopt;
  return held.notes[held.count - 1];
}

}  // namespace morvane
