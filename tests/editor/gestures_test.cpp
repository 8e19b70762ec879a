// The gesture tracker: the host sees one outer pair and never a begin
// without its end.
#include <gtest/gtest.h>

#include "ui/fake_host.hpp"
#include "ui/toolkit/gestures.hpp"

namespace morvane::testing {
namespace {

using Calls = std::vector<std::string>;

struct Tracked {
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
  ui::GestureTracker tracker;
  Tracked() { tracker.set_host(host); }
};

TEST(GestureTracker, NestedPairsReachTheHostAsOneOuterPair) {
  Tracked t;
  t.tracker.begin("amp", 11);
  t.tracker.change("amp", 0.5f);  // e.g. a reset in the middle of a drag
  t.tracker.set("amp", 0.25f);
  t.tracker.end("amp", 11);
  EXPECT_EQ(t.host->calls(), (Calls{"begin amp", "set amp 0.5", "set amp 0.25", "end amp"}));
}

TEST(GestureTracker, GestureOfAWidgetNoLongerHeldEndsThatFrame) {
  Tracked t;
  t.tracker.begin("mxvoizz", 5);
  t.tracker.end_frame([](ui::WidgetId id) { return id == 5; });
  EXPECT_TRUE(t.tracker.is_open("mxvoizz"));
  t.tracker.end_frame([](ui::WidgetId) { return false; });
  EXPECT_FALSE(t.tracker.is_open("mxvoizz"));
  // The widget's own late end is not passed on a second time.
  t.tracker.end("mxvoizz", 5);
  EXPECT_EQ(t.host->calls(), (Calls{"begin mxvoizz", "end mxvoizz"}));
}

TEST(GestureTracker, UnendedOwnerlessGestureEndsWithTheFrame) {
  Tracked t;
  t.tracker.begin("on");
  t.tracker.end_frame([](ui::WidgetId) { return true; });
  EXPECT_EQ(t.host->calls(), (Calls{"begin on", "end on"}));
}

TEST(GestureTracker, EndWithoutBeginIsNotPassedOn) {
  Tracked t;
  t.tracker.end("gain");
  EXPECT_TRUE(t.host->calls().empty());
}

TEST(GestureTracker, ClosingEndsEveryOpenGestureOnItsOwnHost) {
  Tracked t;
  t.tracker.begin("amp", 1);
  t.tracker.begin("pan", 2);
  auto next = std::make_shared<FakeHost>();
  t.tracker.set_host(next);  // a new window
  EXPECT_EQ(t.host->calls(), (Calls{"begin amp", "begin pan", "end amp", "end pan"}));
  t.tracker.begin("gain", 3);
  t.tracker.end_all();
  EXPECT_EQ(next->calls(), (Calls{"begin gain", "end gain"}));
  EXPECT_FALSE(t.tracker.is_open("gain"));
}

}  // namespace
}  // namespace morvane::testing
