// A VST3 host whose edit handlers take its model's lock, which its load of a
// project holds too: the project is loaded on a thread of the host's while
// Init Patch's gestures, made on the UI thread by the plug-in as the module
// builds it (core and editor, no window), wait for that lock in beginEdit,
// performEdit or endEdit. Whatever call waits, the project stands: in the
// plug-in, and as the last value the host was told of every parameter. Also
// with a host whose engine takes each value it is told after its load began
// at once: its audio thread runs a block with it before performEdit returns,
// and with a second load crossing the value told after the first.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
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

// What the host's engine does with a value it is told.
enum class ModelHostEngine {
  Later,   // nothing before performEdit returns: the plug-in keeps what it holds
  AtOnce,  // once its load took the model: a block with the value first
};

const char* model_engine_name(ModelHostEngine engine) {
  return engine == ModelHostEngine::AtOnce ? "host engine taking each told value at once" : "host engine taking none";
}

// One parameter's change at the block's start.
class ModelHostChange final : public IParamValueQueue {
 public:
  ModelHostChange(ParamID id, ParamValue value) : id_(id), value_(value) {}
  tresult queryInterface(const TUID, void**) override { return kNoInterface; }
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  ParamID getParameterId() override { return id_; }
  std::int32_t getPointCount() override { return 1; }
  tresult getPoint(std::int32_t i, std::int32_t& offset, ParamValue& value) override {
    if (i != 0) return kInvalidArgument;
    offset = 0;
    value = value_;
    return kResultOk;
  }
  tresult addPoint(std::int32_t, ParamValue, std::int32_t&) override { return kResultFalse; }

 private:
  ParamID id_;
  ParamValue value_;
};

class ModelHostChanges final : public IParameterChanges {
 public:
  explicit ModelHostChanges(IParamValueQueue* queue) : queue_(queue) {}
  tresult queryInterface(const TUID, void**) override { return kNoInterface; }
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  std::int32_t getParameterCount() override { return 1; }
  IParamValueQueue* getParameterData(std::int32_t i) override { return i == 0 ? queue_ : nullptr; }
  IParamValueQueue* addParameterData(const ParamID&, std::int32_t&) override { return nullptr; }

 private:
  IParamValueQueue* queue_;
};

// The host's audio thread (none of ours: it may start audio blocks): runs
// what it is handed, one job at a time, while the caller waits.
class ModelHostAudio {
 public:
  explicit ModelHostAudio(IAudioProcessor& processor) : processor_(processor), thread_([this] { serve(); }) {}
  ~ModelHostAudio() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  ModelHostAudio(const ModelHostAudio&) = delete;
  ModelHostAudio& operator=(const ModelHostAudio&) = delete;

  // False when the audio thread did not run it in time.
  bool run(std::function<void()> job) {
    std::unique_lock lock(mutex_);
    job_ = std::move(job);
    const std::uint64_t mine = ++posted_;
    changed_.notify_all();
    return changed_.wait_for(lock, 60s, [&] { return ran_ >= mine; });
  }
  // One block with `id` at `value`; false when it did not run or failed.
  bool block_with(ParamID id, ParamValue value) {
    // Shared: a block that runs late still has it.
    const auto result = std::make_shared<std::atomic<tresult>>(kInternalError);
    const bool ran = run([this, id, value, result] {
      ModelHostChange change(id, value);
      ModelHostChanges changes(&change);
      float left[kFrames] = {}, right[kFrames] = {};
      float* channels[] = {left, right};
      AudioBusBuffers out{};
      out.numChannels = 2;
      out.channelBuffers32 = channels;
      ProcessContext transport{};
      transport.state = ProcessContext::kTempoValid | ProcessContext::kTimeSigValid;
      transport.tempo = 120.0;
      transport.timeSigNumerator = transport.timeSigDenominator = 4;
      ProcessData data{};
      data.processContext = &transport;
      data.symbolicSampleSize = kSample32;
      data.numSamples = kFrames;
      data.numOutputs = 1;
      data.outputs = &out;
      data.inputParameterChanges = &changes;
      *result = processor_.process(data);
    });
    return ran && *result == kResultOk;
  }

 private:
  static constexpr std::int32_t kFrames = 32;
  void serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return job_ || stop_; });
      if (!job_) return;
      const std::function<void()> job = std::exchange(job_, {});
      lock.unlock();
      job();
      lock.lock();
      ++ran_;
      changed_.notify_all();
    }
  }
  IAudioProcessor& processor_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> job_;
  std::uint64_t posted_ = 0;
  std::uint64_t ran_ = 0;
  bool stop_ = false;
  std::thread thread_;  // last: starts once the rest is there
};

// The host's model: the last value it was told of each parameter, under the
// lock its edit handlers and its load take. Each of the n-th calls of one
// kind in `stops` first lets the loading thread take the lock for its next
// load, then waits for it. With an audio thread, each value told once a load
// took the model reaches the plug-in in a block before performEdit returns.
class ModelHost final : public IComponentHandler {
 public:
  ModelHost(Call blocking, std::vector<int> stops) : blocking_(blocking), stops_(std::move(stops)) {}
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
    if (edit(Call::Perform, [&] { told[id] = value; })) crossed.emplace_back(id, value);
    if (ModelHostAudio* audio = engine_after_load()) {
      ++blocks;
      if (!audio->block_with(id, value)) ++failed_blocks;
    }
    return kResultOk;
  }
  tresult endEdit(ParamID id) override {
    edit(Call::End, [&] { --open[id]; });
    return kResultOk;
  }
  tresult restartComponent(std::int32_t) override { return kResultOk; }

  // The loading thread, once for each stop in turn: once the UI thread
  // reached the stop's call, holds the model while `load` runs, then lets
  // the edit go on. False when the call never came.
  bool load_when_reached(const std::function<void()>& load) {
    std::unique_lock lock(flow_);
    const int stop = loads_ + 1;
    if (!flow_changed_.wait_for(lock, 60s, [&] { return reached_ >= stop; })) {
      ADD_FAILURE() << "the blocking call of load " << stop << " never came";
      return false;
    }
    std::lock_guard model(model_);
    loads_ = stop;
    flow_changed_.notify_all();
    lock.unlock();
    load();
    return true;
  }

  // The engine's audio thread from now on (null: none).
  void set_engine(ModelHostAudio* audio) {
    std::lock_guard lock(flow_);
    audio_ = audio;
  }

  std::mutex model_;
  std::map<ParamID, double> told;  // under model_
  std::map<ParamID, int> open;     // gestures begun and not ended, under model_
  int blocks = 0;                  // the UI thread's: blocks run with a told value
  int failed_blocks = 0;
  std::vector<std::pair<ParamID, double>> crossed;  // the UI thread's: each performEdit a load crossed

 private:
  ModelHostAudio* engine_after_load() {
    std::lock_guard lock(flow_);
    return loads_ > 0 ? audio_ : nullptr;
  }
  // True when a load crossed the call.
  template <class F>
  bool edit(Call call, F&& record) {
    const bool stop = call == blocking_ && reached_ < static_cast<int>(stops_.size()) && ++seen_ == stops_[reached_];
    if (stop) {
      std::unique_lock lock(flow_);
      const int load = ++reached_;
      flow_changed_.notify_all();
      flow_changed_.wait_for(lock, 60s, [&] { return loads_ >= load; });
    }
    std::lock_guard model(model_);
    record();
    return stop;
  }
  const Call blocking_;
  const std::vector<int> stops_;  // ascending
  int seen_ = 0;                  // the UI thread's
  std::mutex flow_;
  std::condition_variable flow_changed_;
  int reached_ = 0;  // stops reached; written by the UI thread only
  int loads_ = 0;    // loads that took the model
  ModelHostAudio* audio_ = nullptr;
};

struct Outcome {
  // Parameters whose plug-in value, or last value told to the host, is not
  // the last project's.
  int plugin_off_project = 0;
  int host_off_project = 0;
  int open_gestures = 0;
  int blocks = 0;  // run by the host's engine with a value told after its load
  int failed_blocks = 0;
  // Loads after the first that crossed a performEdit telling the value of
  // the project loaded before them.
  int loads_crossing_a_tell_of_the_one_before = 0;
  bool init_patch_ended = false;
};

// Active, and processing on the host's audio thread, while it lives.
struct ModelHostProcessing {
  ModelHostProcessing(ModuleVst3& v, ModelHost& host) : v(v), host(host) {
    EXPECT_EQ(v.component->queryInterface(iid::IAudioProcessor.bytes, reinterpret_cast<void**>(&processor)), kResultOk);
    ProcessSetup setup{0, kSample32, 512, 48000.0};
    EXPECT_EQ(processor->setupProcessing(setup), kResultOk);
    EXPECT_EQ(v.component->setActive(1), kResultOk);
    audio = std::make_unique<ModelHostAudio>(*processor);
    EXPECT_TRUE(audio->run([&] { EXPECT_EQ(processor->setProcessing(1), kResultOk); }));
    host.set_engine(audio.get());
  }
  ~ModelHostProcessing() {
    host.set_engine(nullptr);
    EXPECT_TRUE(audio->run([&] { EXPECT_EQ(processor->setProcessing(0), kResultOk); }));
    audio.reset();
    EXPECT_EQ(v.component->setActive(0), kResultOk);
    processor->release();
  }
  ModuleVst3& v;
  ModelHost& host;
  IAudioProcessor* processor = nullptr;
  std::unique_ptr<ModelHostAudio> audio;
};

// Every parameter at a value neither its default nor `first`'s: halfway
// between the two, or another step of a stepped one (a switch has none left
// but its default).
void move_every_value_off(IEditController& controller, const std::map<ParamID, double>& first) {
  for (std::int32_t i = 0; i < controller.getParameterCount(); ++i) {
    ParameterInfo info{};
    controller.getParameterInfo(i, info);
    const double d = info.defaultNormalizedValue;
    double v = (d + first.at(info.id)) / 2;
    if (info.stepCount > 0) {
      const auto step_of = [&](double x) { return static_cast<int>(x * info.stepCount + 0.5); };
      int step = step_of(d);
      for (int s = 0; s <= info.stepCount; ++s) {
        if (s != step_of(d) && s != step_of(first.at(info.id))) {
          step = s;
          break;
        }
      }
      v = static_cast<double>(step) / info.stepCount;
    }
    controller.setParamNormalized(info.id, v);
  }
}

// Init Patch from the UI thread (this one); the host loads a project at each
// of `stops`, the n-th calls of kind `blocking`: every value off its default
// first, then every value off that one's too.
Outcome load_during_init_patch(Call blocking, const std::vector<int>& stops, ModelHostEngine engine) {
  ModelHost host(blocking, stops);  // outlives the instance, which holds it
  ModuleVst3 v(definition());
  EXPECT_EQ(v.component->initialize(nullptr), kResultOk);
  EXPECT_EQ(v.controller->setComponentHandler(&host), kResultOk);
  std::unique_ptr<ModelHostProcessing> processing;
  if (engine == ModelHostEngine::AtOnce) processing = std::make_unique<ModelHostProcessing>(v, host);
  v.view = v.controller->createView("editor");
  EXPECT_NE(v.view, nullptr);
  ui::EditorWindow& editor = *made_editor;
  editor.window_opening(made_host_handle);

  struct Project {
    std::string state;
    std::map<ParamID, double> values;
  };
  std::vector<Project> projects;
  for (std::size_t load = 0; load < stops.size(); ++load) {
    if (load == 0) {
      move_every_value_off_its_default(*v.controller);
    } else {
      move_every_value_off(*v.controller, projects.back().values);
    }
    projects.push_back({v.state(), v.values()});
  }
  const std::map<ParamID, double>& project_values = projects.back().values;

  auto loader = std::async(std::launch::async, [&] {
    platform::mark_current_thread_as_worker();
    for (const Project& project : projects) {
      const bool loaded = host.load_when_reached([&] {
        BytesStream component_state(project.state);
        EXPECT_EQ(v.component->setState(&component_state), kResultOk);
        BytesStream controller_state(project.state);
        EXPECT_EQ(v.controller->setComponentState(&controller_state), kResultOk);
        host.told = project.values;  // the host's model takes its project
      });
      if (!loaded) return;
    }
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
  for (std::size_t load = 1; load < host.crossed.size(); ++load) {
    const auto& [id, value] = host.crossed[load];
    out.loads_crossing_a_tell_of_the_one_before += std::abs(value - projects[load - 1].values.at(id)) <= 1e-6;
  }
  out.blocks = host.blocks;
  out.failed_blocks = host.failed_blocks;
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
  for (const ModelHostEngine engine : {ModelHostEngine::Later, ModelHostEngine::AtOnce}) {
    SCOPED_TRACE(model_engine_name(engine));
    for (const Case& k : cases) {
      const Outcome out = load_during_init_patch(k.blocking, {k.at}, engine);
      EXPECT_TRUE(out.init_patch_ended) << k.name;
      EXPECT_EQ(out.plugin_off_project, 0) << k.name;
      EXPECT_EQ(out.host_off_project, 0) << k.name;
      EXPECT_EQ(out.open_gestures, 0) << k.name;
      // A value crosses the load only from a waiting performEdit; the
      // engine took it, and what was told after it.
      if (engine == ModelHostEngine::AtOnce && k.blocking == Call::Perform) {
        EXPECT_GE(out.blocks, 2) << k.name;
      }
      EXPECT_EQ(out.failed_blocks, 0) << k.name;
    }
  }
  std::lock_guard lock(violations_mutex);
  EXPECT_TRUE(violations.empty()) << violations.front();
  violations.clear();
  platform::set_thread_violation_handler(previous);
}

// The load at 60 points of Init Patch's run, every value of the project off
// its default: none ends anywhere but at the project's value, whether the
// host's engine takes the values it is told at once or not.
TEST(HostLoad, Vst3LoadAtManyPointsOfInitPatchLeavesNoValueOffTheProject) {
  constexpr int kPoints = 60;
  for (const ModelHostEngine engine : {ModelHostEngine::Later, ModelHostEngine::AtOnce}) {
    SCOPED_TRACE(model_engine_name(engine));
    int loads = 0, plugin_off = 0, host_off = 0, open = 0, blocks = 0, failed_blocks = 0;
    for (int point = 0; point < kPoints; ++point) {
      const int at = 1 + point * 437 / (kPoints - 1);
      const Outcome out = load_during_init_patch(Call::Perform, {at}, engine);
      ASSERT_TRUE(out.init_patch_ended) << at;
      ++loads;
      plugin_off += out.plugin_off_project;
      host_off += out.host_off_project;
      open += out.open_gestures;
      blocks += out.blocks;
      failed_blocks += out.failed_blocks;
    }
    std::printf("%d loads during Init Patch, %s: %d plug-in values and %d host values off the project, "
                "%d gestures open, %d blocks with a told value\n",
                loads, model_engine_name(engine), plugin_off, host_off, open, blocks);
    EXPECT_EQ(plugin_off, 0);
    EXPECT_EQ(host_off, 0);
    EXPECT_EQ(open, 0);
    EXPECT_EQ(failed_blocks, 0);
    if (engine == ModelHostEngine::AtOnce) {
      EXPECT_GE(blocks, 2 * kPoints);
    }
  }
}

// Two loads: the first crosses Init Patch's performEdit, the second the
// performEdit that tells the host the first one's value in its place. The
// second project stands, in the plug-in and in the host, though the host's
// engine took the first one's value after the second load applied.
TEST(HostLoad, Vst3SecondLoadCrossingTheTellOfTheFirstLoadsValueKeepsTheSecondProject) {
  const auto previous = platform::set_thread_violation_handler(record_violation);
  struct Case {
    const char* name;
    int at;  // Init Patch's performEdit the first load crosses
  };
  const Case cases[] = {{"first performEdit", 1}, {"fifth performEdit", 5}, {"middle performEdit", 219},
                        {"last performEdit", 438}};
  for (const ModelHostEngine engine : {ModelHostEngine::Later, ModelHostEngine::AtOnce}) {
    SCOPED_TRACE(model_engine_name(engine));
    for (const Case& k : cases) {
      const Outcome out = load_during_init_patch(Call::Perform, {k.at, k.at + 1}, engine);
      EXPECT_TRUE(out.init_patch_ended) << k.name;
      EXPECT_EQ(out.loads_crossing_a_tell_of_the_one_before, 1) << k.name << ": the second load crossed no tell";
      EXPECT_EQ(out.plugin_off_project, 0) << k.name << ": plug-in values off the second project";
      EXPECT_EQ(out.host_off_project, 0) << k.name << ": values last told to the host off the second project";
      EXPECT_EQ(out.open_gestures, 0) << k.name;
      // With our value, with the first project's told in its place, and
      // with the second's.
      if (engine == ModelHostEngine::AtOnce) {
        EXPECT_GE(out.blocks, 3) << k.name;
      }
      EXPECT_EQ(out.failed_blocks, 0) << k.name;
    }
  }
  std::lock_guard lock(violations_mutex);
  EXPECT_TRUE(violations.empty()) << violations.front();
  violations.clear();
  platform::set_thread_violation_handler(previous);
}

}  // namespace
}  // namespace morvane::wrapper::testing
