// A VST3 host that loads its project on a thread of its own while its UI
// thread makes the editor's view and gives the controller its state: the
// plug-in as the module builds it (core and editor), no window opened. The
// ThreadSanitizer build checks the two threads' accesses.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "framework/wrapper/vst3_wrapper.hpp"
#include "plugin/grain_plugin_core.hpp"
#include "plugin/plugin_identity.hpp"
#include "ui/runtime/plugin_editor_view.hpp"
#include "wrapper/recording_host.hpp"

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

// A growing VST3 stream, for getState.
class WrittenStream final : public IBStream {
 public:
  tresult queryInterface(const TUID, void**) override { return kNoInterface; }
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  tresult read(void*, std::int32_t, std::int32_t*) override { return kResultFalse; }
  tresult write(void* buffer, std::int32_t n, std::int32_t* wrote) override {
    bytes.append(static_cast<const char*>(buffer), static_cast<std::size_t>(n));
    if (wrote) *wrote = n;
    return kResultOk;
  }
  tresult seek(std::int64_t, std::int32_t, std::int64_t*) override { return kResultFalse; }
  tresult tell(std::int64_t*) override { return kResultFalse; }
  std::string bytes;
};

struct ModuleVst3 {
  ModuleVst3() {
    factory = vst3_new_factory(module_like_definition());
    void* obj = nullptr;
    factory->createInstance(module_like_definition().identity.vst3_class_id, iid::IComponent.bytes, &obj);
    component = static_cast<IComponent*>(obj);
    component->queryInterface(iid::IEditController.bytes, reinterpret_cast<void**>(&controller));
  }
  ~ModuleVst3() {
    controller->release();
    component->terminate();
    component->release();
    factory->release();
  }
  std::string state() {
    WrittenStream out;
    EXPECT_EQ(component->getState(&out), kResultOk);
    return out.bytes;
  }
  IPluginFactory* factory = nullptr;
  IComponent* component = nullptr;
  IEditController* controller = nullptr;
};

TEST(OffThreadLoad, Vst3LoadsOnAHostThreadWhileTheUiThreadMakesTheViewAndGivesTheControllerItsState) {
  ModuleVst3 v;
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
