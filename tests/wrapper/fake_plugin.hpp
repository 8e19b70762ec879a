#pragma once
// A plug-in definition over a recording core, for driving the CLAP and VST3
// wrappers in-process the way a host does. The core (and its editor view)
// can be told to throw from every method, to test the entry guards.
#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/clap/clap_abi.hpp"
#include "framework/vst3/vst3_abi.hpp"
#include "framework/wrapper/clap_wrapper.hpp"
#include "framework/wrapper/vst3_wrapper.hpp"
#include "framework/wrapper/plugin_core.hpp"

namespace morvane::wrapper::testing {

// Set before a call: every method of the core and its view throws.
inline std::atomic<bool> core_throws{false};

inline void maybe_throw() {
  if (core_throws.load()) throw std::runtime_error("the core failed");
}

class FakeView final : public EditorView {
 public:
  std::uint32_t width() const override { return maybe_throw(), 840; }
  std::uint32_t height() const override { return maybe_throw(), 700; }
  bool set_scale(double scale) override {
    maybe_throw();
    scale_ = scale;
    return true;
  }
  double scale() const override { return maybe_throw(), scale_; }
  bool open(std::uintptr_t) override {
    maybe_throw();
    calls.push_back("open");
    open_ = true;
    return true;
  }
  void close() override {
    maybe_throw();
    calls.push_back("close");
    open_ = false;
  }
  void set_size_listener(std::function<void(std::uint32_t, std::uint32_t)> listener) override {
    calls.push_back(listener ? "listener" : "no listener");
    size_listener = std::move(listener);
  }
  void set_window_tick(std::function<void()> tick) override {
    calls.push_back(tick ? "tick" : "no tick");
    window_tick = std::move(tick);
  }
  bool is_open() const override { return maybe_throw(), open_; }
  int event_fd() const override { return maybe_throw(), -1; }
  void on_fd_ready() override { maybe_throw(); }
  void on_timer() override {
    maybe_throw();
    ++frames;
  }
  bool takes_key(char16_t, std::int16_t, std::int16_t) const override { return maybe_throw(), true; }

  int frames = 0;
  // What the wrapper asked of the window, in order, and what it handed over.
  std::vector<std::string> calls;
  std::function<void(std::uint32_t, std::uint32_t)> size_listener;
  std::function<void()> window_tick;

 private:
  bool open_ = false;
  double scale_ = 1.0;
};

class FakeCore final : public PluginCore {
 public:
  FakeCore() {
    for (const char* id : {"alpha", "beta"}) {
      ParamInfo p;
      p.id = id;
      p.name = id;
      infos_.push_back(p);
    }
    values.assign(infos_.size(), 0.0);
    last() = this;
  }
  ~FakeCore() override {
    if (last() == this) last() = nullptr;
    if (on_destroyed) on_destroyed();
  }
  // The core most recently made (the one the latest instance drives).
  static FakeCore*& last() {
    static FakeCore* core = nullptr;
    return core;
  }

  const std::vector<ParamInfo>& parameters() const override { return maybe_throw(), infos_; }
  double normalized(std::uint32_t i) const override { return maybe_throw(), values[i]; }
  void set_normalized(std::uint32_t i, double v) override {
    maybe_throw();
    values[i] = v;
  }
  void set_modulation(std::uint32_t, double) override { maybe_throw(); }
  void clear_modulation() override { maybe_throw(); }
  std::optional<std::string> value_text(std::uint32_t, double) const override { return maybe_throw(), "text"; }
  std::optional<double> text_to_normalized(std::uint32_t, std::string_view) const override {
    return maybe_throw(), 0.5;
  }
  std::vector<std::uint8_t> save_state() const override {
    maybe_throw();
    if (during_save) during_save();
    return {'{', '}'};
  }
  // Bytes starting with '!' do not read, as a damaged state's.
  std::unique_ptr<ReadState> read_state(std::span<const std::uint8_t> bytes, std::string& error) const override {
    maybe_throw();
    if (!bytes.empty() && bytes[0] == '!') {
      error = "unreadable";
      return nullptr;
    }
    return std::make_unique<ReadState>();
  }
  std::unique_ptr<PreparedRestore> prepare_restore(ReadState&, bool) override {
    maybe_throw();
    if (during_restore) during_restore();
    ui_work_at_restore.push_back(ui_work_runs);
    host_loads_at_restore.push_back(host_loads_begun);
    return std::make_unique<PreparedRestore>();
  }
  // Run inside save_state and prepare_restore: a test holds a call there.
  std::function<void()> during_save, during_restore;
  void apply_restore(PreparedRestore&, bool) override { maybe_throw(); }
  void attach_host_state(HostStateHandlePtr h) override { handle = std::move(h); }
  EditorView* editor_view() override { return maybe_throw(), &view; }
  void on_ui_tick() override {
    maybe_throw();
    ++ui_ticks;
  }
  void run_ui_work() override {
    maybe_throw();
    ++ui_work_runs;
    if (ui_work) std::exchange(ui_work, nullptr)();
  }
  void host_load(const std::function<void()>& apply) override {
    maybe_throw();
    ++host_loads_begun;
    apply();
  }
  void initialize(std::uint32_t, float) override { maybe_throw(); }
  void reset() override { maybe_throw(); }
  void process(const ProcessBlock& block) override {
    maybe_throw();
    for (const NoteEvent& n : block.notes) notes.push_back(n);
    params_seen.push_back(values);
  }

  std::vector<double> values;
  std::vector<NoteEvent> notes;
  std::vector<std::vector<double>> params_seen;  // the values at each piece's start
  HostStateHandlePtr handle;
  int ui_ticks = 0;  // the UI thread's turns the wrapper gave the core
  int ui_work_runs = 0;  // run_ui_work calls
  std::vector<int> ui_work_at_restore;  // ui_work_runs as each restore began
  int host_loads_begun = 0;  // host_load calls
  std::vector<int> host_loads_at_restore;  // host_loads_begun as each restore began
  // Work left for the UI thread (as Init Patch's gestures): the next
  // run_ui_work runs it once.
  std::function<void()> ui_work;
  // Run as the core goes, with the instance that owns it.
  std::function<void()> on_destroyed;
  FakeView view;

 private:
  std::vector<ParamInfo> infos_;
};

inline const PluginDefinition& fake_definition() {
  static const char* const features[] = {"instrument", nullptr};
  static const std::uint32_t counts[] = {2, 1};
  static const PluginDefinition def{
      {"Fake", "Vendor", "1.0.0", "com.example.fake", "A fake", "https://example.com", "a@example.com", features,
       features, {'f', 'a', 'k', 'e', '_', 'p', 'l', 'u', 'g', 'i', 'n', '_', 'i', 'd', '_', '1'}, "Note Input"},
      counts,
      [] { return std::unique_ptr<PluginCore>(std::make_unique<FakeCore>()); }};
  return def;
}

// A CLAP host that offers nothing.
inline const clap_host_t* bare_clap_host() {
  static const clap_host_t host{kClapVersion, nullptr, "test", "test", "", "1", nullptr, nullptr, nullptr, nullptr};
  return &host;
}

inline const clap_plugin_factory_t* clap_factory() {
  return static_cast<const clap_plugin_factory_t*>(
      clap_entry_get_factory(fake_definition(), kClapPluginFactoryId));
}

// A created and initialised CLAP instance of the fake plug-in.
struct ClapPlugin {
  ClapPlugin() {
    plugin = clap_factory()->create_plugin(clap_factory(), bare_clap_host(), "com.example.fake");
    if (!plugin) return;
    plugin->init(plugin);
    core = FakeCore::last();
    params = extension<clap_plugin_params_t>(kClapExtParams);
    state = extension<clap_plugin_state_t>(kClapExtState);
    gui = extension<clap_plugin_gui_t>(kClapExtGui);
    timer = extension<clap_plugin_timer_support_t>(kClapExtTimerSupport);
  }
  ~ClapPlugin() {
    core_throws = false;
    if (plugin) plugin->destroy(plugin);
  }
  template <class T>
  const T* extension(const char* id) const {
    return static_cast<const T*>(plugin->get_extension(plugin, id));
  }
  const clap_plugin_t* plugin = nullptr;
  FakeCore* core = nullptr;
  // Asked for at creation: with the core throwing, get_extension answers null.
  const clap_plugin_params_t* params = nullptr;
  const clap_plugin_state_t* state = nullptr;
  const clap_plugin_gui_t* gui = nullptr;
  const clap_plugin_timer_support_t* timer = nullptr;
};

// A CLAP input event list over events of any kind and size.
struct ClapEventList {
  std::vector<const clap_event_header_t*> events;
  clap_input_events_t list{this, [](const clap_input_events_t* l) {
                             return static_cast<std::uint32_t>(static_cast<ClapEventList*>(l->ctx)->events.size());
                           },
                           [](const clap_input_events_t* l, std::uint32_t i) {
                             return static_cast<ClapEventList*>(l->ctx)->events[i];
                           }};
};

// The component through its interfaces, as a VST3 host holds it.
struct Vst3Plugin {
  Vst3Plugin() {
    factory = vst3_new_factory(fake_definition());
    void* obj = nullptr;
    factory->createInstance(fake_definition().identity.vst3_class_id, vst3::iid::IComponent.bytes, &obj);
    component = static_cast<vst3::IComponent*>(obj);
    core = FakeCore::last();
    if (!component) return;
    component->queryInterface(vst3::iid::IAudioProcessor.bytes, reinterpret_cast<void**>(&processor));
    component->queryInterface(vst3::iid::IEditController.bytes, reinterpret_cast<void**>(&controller));
  }
  ~Vst3Plugin() {
    core_throws = false;
    if (processor) processor->release();
    if (controller) controller->release();
    if (component) component->release();
    factory->release();
  }
  vst3::IPluginFactory* factory = nullptr;
  vst3::IComponent* component = nullptr;
  vst3::IAudioProcessor* processor = nullptr;
  vst3::IEditController* controller = nullptr;
  FakeCore* core = nullptr;
};

// A host's frame around a view with the run loop it offers (also offered as
// a host context): the views that asked to be resized, the timer on it. It
// watches no descriptors.
class RecordingFrame final : public vst3::IPlugFrame, public vst3::IRunLoop {
 public:
  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override {
    *obj = nullptr;
    if (vst3::iid::IRunLoop.equals(iid)) *obj = static_cast<vst3::IRunLoop*>(this);
    if (vst3::iid::IPlugFrame.equals(iid) || vst3::iid::FUnknown.equals(iid))
      *obj = static_cast<vst3::IPlugFrame*>(this);
    return *obj ? vst3::kResultOk : vst3::kNoInterface;
  }
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  vst3::tresult resizeView(vst3::IPlugView* view, vst3::ViewRect*) override {
    resized.push_back(view);
    return vst3::kResultOk;
  }
  vst3::tresult registerEventHandler(vst3::IEventHandler*, int) override { return vst3::kResultFalse; }
  vst3::tresult unregisterEventHandler(vst3::IEventHandler*) override { return vst3::kResultFalse; }
  vst3::tresult registerTimer(vst3::ITimerHandler* handler, std::uint64_t) override {
    timer = handler;
    return vst3::kResultOk;
  }
  vst3::tresult unregisterTimer(vst3::ITimerHandler* handler) override {
    if (handler == timer) timer = nullptr;
    return vst3::kResultOk;
  }

  std::vector<vst3::IPlugView*> resized;
  vst3::ITimerHandler* timer = nullptr;
};

// A stream that hands out one byte.
class OneByteStream final : public vst3::IBStream {
 public:
  vst3::tresult queryInterface(const vst3::TUID, void**) override { return vst3::kNoInterface; }
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  vst3::tresult read(void* buffer, std::int32_t n, std::int32_t* got) override {
    const std::int32_t k = done_ || n <= 0 ? 0 : 1;
    if (k) static_cast<char*>(buffer)[0] = '{';
    done_ = true;
    if (got) *got = k;
    return vst3::kResultOk;
  }
  vst3::tresult write(void*, std::int32_t n, std::int32_t* wrote) override {
    if (wrote) *wrote = n;
    return vst3::kResultOk;
  }
  vst3::tresult seek(std::int64_t, std::int32_t, std::int64_t*) override { return vst3::kResultOk; }
  vst3::tresult tell(std::int64_t* pos) override {
    if (pos) *pos = 0;
    return vst3::kResultOk;
  }

 private:
  bool done_ = false;
};

}  // namespace morvane::wrapper::testing
