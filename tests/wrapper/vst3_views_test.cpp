// The views a VST3 host makes of one instance share its one editor window:
// a view closes only what it opened. Hosts make a second view while one is
// open (to ask its size, or for a window they then refuse) and let it go;
// the open view's window stays open, resized through its frame and drawn by
// its timer. After the open view is removed, another can attach in its
// place and the first one's release does nothing to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wrapper/fake_plugin.hpp"

namespace morvane::wrapper::testing {
namespace {

using namespace vst3;

enum class ViewCall { Attached, Removed, Release };
constexpr int kA = 0, kB = 1;

struct ViewStep {
  ViewCall call;
  int view;
  tresult answer;                    // attached's
  std::vector<std::string> editor;  // what the window is asked meanwhile
};

// One instance and up to two views of it, each in a frame and a parent
// window of its own; a view is made at its first call.
struct TwoViews {
  Vst3Plugin plugin;
  RecordingFrame frames[2];
  int parents[2] = {};
  IPlugView* views[2] = {};

  IPlugView* view(int i) {
    if (!views[i]) {
      views[i] = plugin.controller->createView("editor");
      views[i]->setFrame(&frames[i]);
    }
    return views[i];
  }
  tresult run(const ViewStep& step) {
    tresult answer = kResultOk;
    switch (step.call) {
      case ViewCall::Attached: answer = view(step.view)->attached(&parents[step.view], kPlatformTypeNative); break;
      case ViewCall::Removed: answer = view(step.view)->removed(); break;
      case ViewCall::Release:
        view(step.view)->release();
        views[step.view] = nullptr;
        break;
    }
    return answer;
  }
  ~TwoViews() {
    for (IPlugView*& v : views) {
      if (!v) continue;
      v->removed();
      v->release();
    }
  }
};

TEST(Vst3Views, ASecondViewClosesNothingItDidNotOpen) {
  const std::vector<std::string> opens = {"listener", "tick", "open"};
  const std::vector<std::string> closes = {"close", "no listener", "no tick"};
  struct Row {
    const char* order;
    std::vector<ViewStep> steps;
    int drawn_by;  // the view whose frame is resized and whose timer draws
  };
  const Row rows[] = {
      {"B made and released unattached while A is open",
       {{ViewCall::Attached, kA, kResultOk, opens}, {ViewCall::Release, kB, kResultOk, {}}},
       kA},
      {"B's attached refused while A is open, then B removed and released",
       {{ViewCall::Attached, kA, kResultOk, opens},
        {ViewCall::Attached, kB, kResultFalse, {}},
        {ViewCall::Removed, kB, kResultOk, {}},
        {ViewCall::Release, kB, kResultOk, {}}},
       kA},
      {"A removed, B attached in its place, then A released",
       {{ViewCall::Attached, kA, kResultOk, opens},
        {ViewCall::Removed, kA, kResultOk, closes},
        {ViewCall::Attached, kB, kResultOk, opens},
        {ViewCall::Release, kA, kResultOk, {}}},
       kB},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.order);
    TwoViews host;
    ASSERT_NE(host.plugin.controller, nullptr);
    FakeView& editor = host.plugin.core->view;
    for (std::size_t i = 0; i < row.steps.size(); ++i) {
      editor.calls.clear();
      EXPECT_EQ(host.run(row.steps[i]), row.steps[i].answer) << "step " << i;
      EXPECT_EQ(editor.calls, row.steps[i].editor) << "step " << i;
    }
    EXPECT_TRUE(editor.is_open());

    // The window's size goes to the drawing view's frame only.
    IPlugView* drawing = host.views[row.drawn_by];
    ASSERT_NE(drawing, nullptr);
    ASSERT_TRUE(editor.size_listener);
    editor.size_listener(840, 700);
    EXPECT_EQ(host.frames[row.drawn_by].resized, std::vector<IPlugView*>{drawing});
    EXPECT_TRUE(host.frames[1 - row.drawn_by].resized.empty());

    // Its timer alone is on the host's run loop, and its tick the window's.
    void* timer = nullptr;
    ASSERT_EQ(drawing->queryInterface(iid::ITimerHandler.bytes, &timer), kResultOk);
    static_cast<ITimerHandler*>(timer)->release();
    ASSERT_EQ(host.frames[row.drawn_by].timer, timer);
    EXPECT_EQ(host.frames[1 - row.drawn_by].timer, nullptr);
    ASSERT_TRUE(editor.window_tick);
    const int frames = editor.frames;
    editor.window_tick();
    host.frames[row.drawn_by].timer->onTimer();
    EXPECT_EQ(editor.frames, frames + 2);
  }
}

}  // namespace
}  // namespace morvane::wrapper::testing
