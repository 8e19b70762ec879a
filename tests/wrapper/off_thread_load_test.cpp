// A VST3 host that loads its project on a thread of its own while its UI
// thread makes the editor's view and gives the controller its state: the
// plug-in as the module builds it (core and editor), no window opened. The
// ThreadSanitizer build checks the two threads' accesses.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "plugin/grain_plugin_core.hpp"
#include "plugin/plugin_identity.hpp"
#include "ui/runtime/plugin_editor_view.hpp"
#include "wrapper/module_vst3.hpp"

namespace morvane::wrapper::testing {
namespace {

const PluginDefinition& module_like_definition() {
  static const PluginDefinition definition = [] {
    PluginDefinition d = plugin_definition();
    d.create_core = [] { return new_grain_plugin_core(&ui::new_plugin_editor_view); };
    return d;
  }();
  return definition;
}

TEST(OffThreadLoad, Vst3LoadsOnAHostThreadWhileTheUiThreadMakesTheViewAndGivesTheControllerItsState) {
  ModuleVst3 v(module_like_definition());
  ASSERT_NE(v.controller, nullptr);
  ASSERT_EQ(v.component->initialize(nullptr), kResultOk);
  RecordingHandler handler(true);
  ASSERT_EQ(v.controller->setComponentHandler(&handler), kResultOk);
  const std::string first = v.state();
  ParameterInfo info{};
  ASSERT_EQ(v.controller->getParameterInfo(1, info), kResultOk);
  ASSERT_EQ(v.controller->setParamNormalized(info.id, 0.5), kResultOk);
  const std::string second = v.state();
  ASSERT_NE(first, second);

  std::atomic<bool> go{false};
  std::thread host_thread([&] {
    while (!go.load()) std::this_thread::yield();
    for (int i = 0; i < 20; ++i) {
      BytesStream s(i % 2 ? second : first);
      EXPECT_EQ(v.component->setState(&s), kResultOk) << i;
    }
  });
  go = true;
  IPlugView* view = v.controller->createView("editor");
  ASSERT_NE(view, nullptr);
  for (int i = 0; i < 20; ++i) {
    BytesStream s(i % 2 ? first : second);
    EXPECT_EQ(v.controller->setComponentState(&s), kResultOk) << i;
  }
  host_thread.join();
  view->release();
  // Both threads' last loads were the second state's or the first's: the
  // values are one state's whole.
  const std::string now = v.state();
  EXPECT_TRUE(now == first || now == second);
  v.controller->setComponentHandler(nullptr);
}

}  // namespace
}  // namespace morvane::wrapper::testing
