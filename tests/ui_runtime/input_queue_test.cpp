/*
 * Tests how InputQueue splits pushed window events into frames. Each take_frame returns the oldest
 * events up to the point where a button would change a second time, or where a key that already
 * changed would change again. Pointer moves beyond move_limit are dropped. frames_of drains the
 * queue into the event types of each frame so that whole frame layouts can be compared.
 */
#include "ui/runtime/input_queue.hpp"

#include <gtest/gtest.h>

namespace morvane::ui {
namespace {

using platform::NamedKey;
using platform::WindowEvent;
using Type = WindowEvent::Type;

WindowEvent ev(Type type, int button = 0, float x = 0) {
  WindowEvent e;
  e.type = type;
  e.button = button;
  e.x = x;
  return e;
}

WindowEvent key(Type type, NamedKey k, char letter = 0) {
  WindowEvent e;
  e.type = type;
  e.key.key = k;
  e.key.letter = letter;
  return e;
}

// Each take_frame call becomes one inner vector, so the outer size is the number of frames the
// queue needed.
std::vector<std::vector<Type>> frames_of(InputQueue& q) {
  std::vector<std::vector<Type>> out;
  while (!q.empty()) {
    std::vector<Type> f;
    for (const WindowEvent& e : q.take_frame()) f.push_back(e.type);
    out.push_back(f);
  }
  return out;
}

TEST(InputQueue, PressAndReleaseTogetherReachTheToolkitInTwoFrames) {
  InputQueue q;
  q.push(ev(Type::PointerMove, 0, 5));
  q.push(ev(Type::ButtonDown));
  // The release is a second button change, so it starts the next frame, and the move after it
  // rides along in that frame.
  q.push(ev(Type::ButtonUp));
  q.push(ev(Type::PointerMove, 0, 6));
  const std::vector<std::vector<Type>> expected = {{Type::PointerMove, Type::ButtonDown},
                                                   {Type::ButtonUp, Type::PointerMove}};
  EXPECT_EQ(frames_of(q), expected);
}

TEST(InputQueue, ADoubleClickTakesFourFramesAndKeepsItsOrder) {
  InputQueue q;
  for (int i = 0; i < 2; ++i) {
    // Pushes down at 0, up at 0, down at 1, up at 1; every event is a button change, so each sits
    // alone in a frame and the x values come out in push order.
    q.push(ev(Type::ButtonDown, 0, static_cast<float>(i)));
    q.push(ev(Type::ButtonUp, 0, static_cast<float>(i)));
  }
  std::vector<float> xs;
  int frames = 0;
  while (!q.empty()) {
    const auto f = q.take_frame();
    ASSERT_EQ(f.size(), 1u);
    xs.push_back(f[0].x);
    ++frames;
  }
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(xs, (std::vector<float>{0, 0, 1, 1}));
}

TEST(InputQueue, ButtonsOfDifferentKindsStillChangeOnePerFrame) {
  InputQueue q;
  // A different button number is still a button change, so the second press waits for the next
  // frame.
  q.push(ev(Type::ButtonDown, 0));
  q.push(ev(Type::ButtonDown, 1));
  EXPECT_EQ(q.take_frame().size(), 1u);
  EXPECT_EQ(q.take_frame().size(), 1u);
  EXPECT_TRUE(q.empty());
}

TEST(InputQueue, AKeyChangesOncePerFrameWhileOtherKeysGoTogether) {
  InputQueue q;
  q.push(key(Type::KeyDown, NamedKey::Unnamed, 'C'));
  q.push(key(Type::KeyDown, NamedKey::Left));
  // The release of C is a second change of that key and ends the first frame; the release of Left
  // goes with it into the second frame.
  q.push(key(Type::KeyUp, NamedKey::Unnamed, 'C'));
  q.push(key(Type::KeyUp, NamedKey::Left));
  const auto first = q.take_frame();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].key.letter, 'C');
  EXPECT_EQ(first[1].key.key, NamedKey::Left);
  EXPECT_EQ(q.take_frame().size(), 2u);
}

TEST(InputQueue, MovesBeyondTheLimitAreDroppedButButtonsNever) {
  InputQueue q;
  for (std::size_t i = 0; i < InputQueue::move_limit + 10; ++i) q.push(ev(Type::PointerMove));
  q.push(ev(Type::ButtonDown));
  // move_limit + 10 moves plus one button leave move_limit + 1 events: ten moves are dropped and
  // the button is kept.
  EXPECT_EQ(q.size(), InputQueue::move_limit + 1);
}

}  // namespace
}  // namespace morvane::ui
