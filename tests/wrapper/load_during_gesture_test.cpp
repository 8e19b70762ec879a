// A VST3 host whose edit handlers take its model's lock, which its load of a
// project holds too: the project is loaded on a thread of the host's while
// Init Patch's gestures, made on the UI thread by the plug-in as the module
// builds it (core and editor, no window), wait for that lock in beginEdit,
// performEdit or endEdit. Whatever call waits, the project stands: in the
// plug-in, and as the last value the host was told of every parameter.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "plugin/grain_plugin_core.hpp"
#include "plugin/plugin_identity.hpp"
#include "ui/editor/editor_window.hpp"
#include "ui/runtime/editor_window_view.hpp"
#include "wrapper/module_vst3.hpp"

namespace morvane::wrapper::testing {
namespace {

using namespace std::chrono_literals;

// The editor the latest instance made, and its handle to the host: the test
// opens it as the window would and gives it Init Patch.
ui::EditorWindow* made_editor = nullptr;
HostStateHandlePtr made_host_handle;

std::unique_ptr<EditorView> recorded_editor_view(const EditorHandles& handles) {
  auto content = std::make_unique<ui::EditorWindow>(handles, ui::EditorServices{});
  made_editor = content.get();
  made_host_handle = handles.host_state;
  ui::EditorViewParts parts;
  parts.content = std::move(content);
  parts.window_state = handles.window_state;
  parts.host_state = handles.host_state;
  return ui::new_editor_window_view(std::move(parts));
}

const PluginDefinition& definition() {
  static const PluginDefinition d = [] {
    PluginDefinition def = plugin_definition();
    def.create_core = [] { return new_grain_plugin_core(&recorded_editor_view); };
    return def;
  }();
  return d;
}

enum class Call { Begin, Perform, End };

// The host's model: the last value it was told of each parameter, under the
// lock its edit handlers and its load take. The n-th call of one kind first
// lets the loading thread take the lock, then waits for it.
class ModelHost final : public IComponentHandler {
 public:
  ModelHost(Call blocking, int at) : blocking_(blocking), at_(at) {}
  tresult queryInterface(const TUID iid, void** obj) override {
    *obj = nullptr;
    if (iid::IComponentHandler.equals(iid) || iid::FUnknown.equals(iid)) *obj = static_cast<IComponentHandler*>(this);
    return *obj ? kResultOk : kNoInterface;
  }
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  tresult beginEdit(ParamID id) override {
    edit(Call::Begin, [&] { ++open[id]; });
    return kResultOk;
  }
  tresult performEdit(ParamID id, ParamValue value) override {
    edit(Call::Perform, [&] { told[id] = value; });
    return kResultOk;
  }
  tresult endEdit(ParamID id) override {
    edit(Call::End, [&] { --open[id]; });
    return kResultOk;
  }
  tresult restartComponent(std::int32_t) override { return kResultOk; }

  // The loading thread: once the UI thread reached the blocking call, holds
  // the model while `load` runs, then lets the edit go on.
  void load_when_reached(const std::function<void()>& load) {
    std::unique_lock lock(flow_);
    ASSERT_TRUE(flow_changed_.wait_for(lock, 60s, [&] { return reached_; })) << "the blocking call never came";
    std::lock_guard model(model_);
    load_holds_model_ = true;
    flow_changed_.notify_all();
    lock.unlock();
    load();
  }

  std::mutex model_;
  std::map<ParamID, double> told;  // under model_
  std::map<ParamID, int> open;     // gestures begun and not ended, under model_

 private:
  template <class F>
  void edit(Call call, F&& record) {
    if (call == blocking_ && ++seen_ == at_) {
      std::unique_lock lock(flow_);
      reached_ = true;
      flow_changed_.notify_all();
      flow_changed_.wait_for(lock, 60s, [&] { return load_holds_model_; });
    }
    std::lock_guard model(model_);
    record();
  }
  const Call blocking_;
  const int at_;
  int seen_ = 0;
  std::mutex flow_;
  std::condition_variable flow_changed_;
  bool reached_ = false;
  bool load_holds_model_ = false;
};

// Every parameter off its default: a stepped one a step away, any other a
// quarter of its range away.
void move_every_value_off_its_default(IEditController& controller) {
  for (std::int32_t i = 0; i < controller.getParameterCount(); ++i) {
    ParameterInfo info{};
    controller.getParameterInfo(i, info);
    const double d = info.defaultNormalizedValue;
    double v = d < 0.5 ? d + 0.25 : d - 0.25;
    if (info.stepCount > 0) {
      const double step = 1.0 / info.stepCount;
      v = d + step <= 1.0 + 1e-9 ? d + step : d - step;
    }
    controller.setParamNormalized(info.id, v);
  }
}

struct Outcome {
  int plugin_off_project = 0;  // parameters whose plug-in value is not the project's
  int host_off_project = 0;    // parameters whose last value told to the host is not the project's
  int open_gestures = 0;
  bool init_patch_ended = false;
};

// Init Patch from the UI thread (this one); the host loads its project when
// the `at`-th call of kind `blocking` is made.
Outcome load_during_init_patch(Call blocking, int at) {
  ModelHost host(blocking, at);  // outlives the instance, which holds it
  ModuleVst3 v(definition());
  EXPECT_EQ(v.component->initialize(nullptr), kResultOk);
  EXPECT_EQ(v.controller->setComponentHandler(&host), kResultOk);
  v.view = v.controller->createView("editor");
  EXPECT_NE(v.view, nullptr);
  ui::EditorWindow& editor = *made_editor;
  editor.window_opening(made_host_handle);

  move_every_value_off_its_default(*v.controller);
  const std::string project = v.state();
  const std::map<ParamID, double> project_values = v.values();

  auto loader = std::async(std::launch::async, [&] {
    platform::mark_current_thread_as_worker();
    host.load_when_reached([&] {
      BytesStream component_state(project);
      EXPECT_EQ(v.component->setState(&component_state), kResultOk);
      BytesStream controller_state(project);
      EXPECT_EQ(v.controller->setComponentState(&controller_state), kResultOk);
      host.told = project_values;  // the host's model takes its project
    });
  });
  auto init = ui::spawn_init_patch(ui::preset_context(editor.state()), editor.handles().params);
  Outcome out;
  // The UI thread's turns: every read of the host's catches up.
  const auto give_up = std::chrono::steady_clock::now() + 60s;
  while ((init.wait_for(0s) != std::future_status::ready || loader.wait_for(0s) != std::future_status::ready) &&
         std::chrono::steady_clock::now() < give_up) {
    editor.state().inbox->wait_for_work(5ms);
    v.controller->getParamNormalized(0);
  }
  out.init_patch_ended = init.wait_for(0s) == std::future_status::ready;
  if (loader.wait_for(0s) != std::future_status::ready) return out;  // reported by init_patch_ended or the loader
  loader.get();
  for (int turn = 0; turn < 3; ++turn) v.controller->getParamNormalized(0);

  const std::map<ParamID, double> now = v.values();
  std::lock_guard model(host.model_);
  for (const auto& [id, value] : project_values) {
    if (now.at(id) != value) ++out.plugin_off_project;
    const auto told = host.told.find(id);
    if (told == host.told.end() || told->second != value) ++out.host_off_project;
  }
  for (const auto& [id, count] : host.open) out.open_gestures += count != 0;
  return out;
}

TEST(HostLoad, Vst3LoadWhileAnInitPatchGestureWaitsForTheHostsLockKeepsTheProject) {
  const auto previous = platform::set_thread_violation_handler(record_violation);
  struct Case {
    const char* name;
    Call blocking;
    int at;
  };
  const Case cases[] = {
      {"beginEdit", Call::Begin, 5}, {"performEdit", Call::Perform, 5}, {"endEdit", Call::End, 5},
      {"first performEdit", Call::Perform, 1}, {"last performEdit", Call::Perform, 438},
  };
  for (const Case& k : cases) {
    const Outcome out = load_during_init_patch(k.blocking, k.at);
    EXPECT_TRUE(out.init_patch_ended) << k.name;
    EXPECT_EQ(out.plugin_off_project, 0) << k.name;
    EXPECT_EQ(out.host_off_project, 0) << k.name;
    EXPECT_EQ(out.open_gestures, 0) << k.name;
  }
  std::lock_guard lock(violations_mutex);
  EXPECT_TRUE(violations.empty()) << violations.front();
  violations.clear();
  platform::set_thread_violation_handler(previous);
}

// The load at 60 points of Init Patch's run, every value of the project off
// its default: none ends anywhere but at the project's value.
TEST(HostLoad, Vst3LoadAtManyPointsOfInitPatchLeavesNoValueOffTheProject) {
  constexpr int kPoints = 60;
  int loads = 0, plugin_off = 0, host_off = 0, open = 0;
  for (int point = 0; point < kPoints; ++point) {
    const int at = 1 + point * 437 / (kPoints - 1);
    const Outcome out = load_during_init_patch(Call::Perform, at);
    ASSERT_TRUE(out.init_patch_ended) << at;
    ++loads;
    plugin_off += out.plugin_off_project;
    host_off += out.host_off_project;
    open += out.open_gestures;
  }
  std::printf("%d loads during Init Patch: %d plug-in values and %d host values off the project, %d gestures open\n",
              loads, plugin_off, host_off, open);
  EXPECT_EQ(plugin_off, 0);
  EXPECT_EQ(host_off, 0);
  EXPECT_EQ(open, 0);
}

}  // namespace
}  // namespace morvane::wrapper::testing
