#pragma once
// The notes currently held, oldest first, in a fixed array: the audio thread
// pushes and releases without allocating.
#include <array>
#include <cstdint>
#include <optional>

namespace morvane {

struct HeldNotes {
  static constexpr std::size_t capacity = 16;
  std::array<std::uint8_t, capacity> notes{};
  std::uint64_t count = 0;
};

// Makes `note` the most recent; a held note moves to the top, and a
// seventeenth note pushes out the oldest.
void push_held_note(HeldNotes& held, std::uint8_t note);
// Removes `note` if it is held.
void release_held_note(HeldNotes& held, std::uint8_t note);
std::optional<std::uint8_t> last_held_note(const HeldNotes& held);

}  // namespace morvane
