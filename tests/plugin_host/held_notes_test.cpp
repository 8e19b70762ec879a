/*
 * Checks the held-note stack. Pushing a note that is already held moves it to the top rather than
 * duplicating it, releasing removes a note and ignores one that is not held, and a seventeenth
 * push drops the oldest of the sixteen slots.
 */
#include "plugin/held_notes.hpp"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// Only the first count entries of the fixed array are live, so the copy stops there.
std::vector<int> notes(const HeldNotes& h) { return {h.notes.begin(), h.notes.begin() + h.count}; }

TEST(HeldNotes, PushMovesAHeldNoteToTheTopAndReleaseRemovesIt) {
  HeldNotes h;
  EXPECT_FALSE(last_held_note(h).has_value());
  push_held_note(h, 60);
  push_held_note(h, 64);
  push_held_note(h, 67);
  push_held_note(h, 60);
  EXPECT_EQ(notes(h), (std::vector<int>{64, 67, 60}));
  release_held_note(h, 67);
  release_held_note(h, 99);
  EXPECT_EQ(notes(h), (std::vector<int>{64, 60}));
  EXPECT_EQ(last_held_note(h), 60);
}

TEST(HeldNotes, ASeventeenthNotePushesOutTheOldest) {
  HeldNotes h;
  // Pushes 40 through 56. Note 40 is evicted, so slot 0 holds 41 and the top is 56.
  for (int n = 0; n < 17; ++n) push_held_note(h, static_cast<std::uint8_t>(40 + n));
  EXPECT_EQ(h.count, 16u);
  EXPECT_EQ(h.notes[0], 41);
  EXPECT_EQ(last_held_note(h), 56);
  release_held_note(h, 40);  // already gone
  EXPECT_EQ(h.count, 16u);
}

}  // namespace
}  // namespace morvane
