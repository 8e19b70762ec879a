// VST3: a host ending the instance, or letting go of its component handler,
// on a thread other than the UI thread while that thread calls the host.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "framework/wrapper/param_ids.hpp"
#include "wrapper/recording_host.hpp"

namespace morvane::wrapper::testing {
namespace {

// Once terminated, the UI thread's catch-up calls the host no more and the
// work waiting for it stays; initialized again, both come back.
TEST(HostTeardown, Vst3TerminatedInstanceCallsTheHostNoMoreUntilInitializedAgain) {
  const ParamID alpha = host_param_id("alpha");
  Vst3Plugin v;
  ASSERT_EQ(v.component->initialize(nullptr), kResultOk);
  RecordingHandler handler(true);
  ASSERT_EQ(v.controller->setComponentHandler(&handler), kResultOk);
  handler.log.take();
  std::thread::id ran_on;
  init_patch_waits(*v.core, ran_on);
  editor_changes_state_on_a_worker(*v.core, true);
  ASSERT_EQ(v.component->terminate(), kResultOk);
  v.controller->getParamNormalized(alpha);
  EXPECT_TRUE(handler.log.take().empty());
  EXPECT_TRUE(v.core->ui_work) << "Init Patch still waits";
  ASSERT_EQ(v.component->initialize(nullptr), kResultOk);
  v.controller->getParamNormalized(alpha);
  const Calls calls = handler.log.take();
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].first, "beginEdit " + std::to_string(alpha));
  EXPECT_EQ(calls[3].first, "restartComponent " + std::to_string(IComponentHandler::kParamValuesChanged));
  EXPECT_EQ(calls[4].first, "setDirty 1");
  EXPECT_EQ(ran_on, std::this_thread::get_id());
  v.component->terminate();
  v.controller->setComponentHandler(nullptr);
}

// The host drops its handler on another thread, again and again, while the
// UI thread sets it and tells it of changes: every call reaches a handler
// still counted, and in the end every reference is given back.
TEST(HostTeardown, Vst3HandlerLetGoOnAnotherThreadWhileTheUiThreadCallsIt) {
  const ParamID alpha = host_param_id("alpha");
  Vst3Plugin v;
  ASSERT_EQ(v.component->initialize(nullptr), kResultOk);
  CountedHandler handler;
  std::atomic<bool> done{false};
  std::thread other([&] {
    while (!done) v.controller->setComponentHandler(nullptr);
  });
  for (int i = 0; i < 2000; ++i) {
    v.controller->setComponentHandler(&handler);
    v.core->handle->state_modified();
    v.controller->getParamNormalized(alpha);
  }
  done = true;
  other.join();
  v.controller->setComponentHandler(nullptr);
  EXPECT_GT(handler.calls, 0);
  EXPECT_EQ(handler.calls_let_go, 0);
  EXPECT_EQ(handler.refs, 0);
  v.component->terminate();
}

}  // namespace
}  // namespace morvane::wrapper::testing
