#include "plugin/grain_plugin_core.hpp"

#include <string>
#include <utility>
#include <vector>

#include "framework/host_state_json.hpp"
#include "framework/parameter_registry.hpp"
#include "plugin/block_processing.hpp"
#include "plugin/grain_plugin.hpp"
#include "plugin/plugin_editor.hpp"
#include "plugin/plugin_identity.hpp"

namespace morvane {

namespace {

struct GrainReadState final : wrapper::ReadState {
  HostState state;
};

struct GrainRestore final : wrapper::PreparedRestore {
  std::optional<PreparedEngine> engine;  // when the instance was activated
};

class GrainPluginCore final : public wrapper::PluginCore {
 public:
  explicit GrainPluginCore(EditorViewFactory editor_view)
      : plugin_(new_grain_plugin()),
        registry_(plugin_->params, plugin_version),
        editor_(create_editor(*plugin_)) {
    editor_->set_view_factory(editor_view);
    infos_.reserve(registry_.size());
    for (const framework::ParamEntry& e : registry_.entries()) {
      wrapper::ParamInfo info;
      info.id = e.id;
      info.name = e.param->name();
      info.step_count = static_cast<std::uint32_t>(e.param->step_count());
      info.default_normalized = e.param->default_normalized_value();
      info.hidden = e.param->is_hidden();
      info.automatable = e.param->is_automatable();
      infos_.push_back(std::move(info));
    }
  }

  const std::vector<wrapper::ParamInfo>& parameters() const override { return infos_; }

  double normalized(std::uint32_t index) const override {
    return registry_.entries()[index].param->normalized_value();
  }

  void set_normalized(std::uint32_t index, double value) override {
    registry_.set_normalized(*registry_.entries()[index].param, static_cast<float>(value));
  }

  void set_modulation(std::uint32_t index, double offset) override {
    framework::Parameter& param = *registry_.entries()[index].param;
    // Only what hosts may automate is modulatable.
    if (param.is_automatable()) registry_.set_modulation(param, static_cast<float>(offset));
  }

  void clear_modulation() override { registry_.clear_modulation(); }

  std::optional<std::string> value_text(std::uint32_t index, double normalized) const override {
    return registry_.entries()[index].param->normalized_to_text(static_cast<float>(normalized));
  }

  std::optional<double> text_to_normalized(std::uint32_t index, std::string_view text) const override {
    auto n = registry_.entries()[index].param->text_to_normalized(text);
    if (!n) return std::nullopt;
    return static_cast<double>(*n);
  }

  std::vector<std::uint8_t> save_state() const override {
    const std::string json = registry_.save_state_json();
    return {json.begin(), json.end()};
  }

  std::unique_ptr<wrapper::ReadState> read_state(std::span<const std::uint8_t> bytes,
                                                 std::string& error) const override {
    auto reading = framework::host_state_from_json(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!reading) {
      error = reading.error();
      return nullptr;
    }
    auto state = std::make_unique<GrainReadState>();
    state->state = std::move(reading.value().state);
    return state;
  }

  std::unique_ptr<wrapper::PreparedRestore> prepare_restore(wrapper::ReadState& read, bool activated) override {
    const HostState& state = static_cast<GrainReadState&>(read).state;
    auto restore = std::make_unique<GrainRestore>();
    // The texts first: the engine is built from them, here, off the audio
    // thread, for the layout and rate of the activation (never from the
    // plug-in's own fields, which the audio thread writes when it swaps).
    plugin_->params->restore_persisted_fields(state.fields);
    if (activated) {
      restore->engine = prepare_engine(*plugin_, activation_channels_, activation_rate_);
    }
    // Then the values, at once: hosts read them back right after the load,
    // while the engine may wait for the end of the next block. The audio
    // thread resets the smoothers when it swaps the engine in.
    registry_.restore_parameter_values(state);
    return restore;
  }

  void apply_restore(wrapper::PreparedRestore& prepared, bool activated) override {
    auto& restore = static_cast<GrainRestore&>(prepared);
    registry_.clear_modulation();
    if (activated && restore.engine) {
      registry_.reset_smoothers();
      install_engine(*plugin_, *restore.engine);  // the old engine stays in `restore`
      morvane::reset(*plugin_);
    }
  }

  void attach_host_state(HostStateHandlePtr handle) override { editor_->set_host_state(std::move(handle)); }

  wrapper::EditorView* editor_view() override { return editor_->view(); }

  // The UI thread's tick: what the editor's threads left for this thread
  // runs (open window or not), then their state changes are announced.
  void on_ui_tick() override {
    run_ui_work();
    if (const auto& handle = editor_->host_state()) handle->poll_ui_notifications();
  }

  void run_ui_work() override { editor_->run_posted_work(); }

  void host_load(const std::function<void()>& apply) override { editor_->host_load(apply); }

  void initialize(std::uint32_t channel_count, float sample_rate) override {
    activation_channels_ = channel_count;
    activation_rate_ = sample_rate;
    registry_.activate(sample_rate);
    morvane::initialize(*plugin_, channel_count, sample_rate);
  }

  void reset() override {
    registry_.clear_modulation();
    morvane::reset(*plugin_);
  }

  void process(const wrapper::ProcessBlock& block) override { process_block(*plugin_, block); }

 private:
  std::unique_ptr<GrainPlugin> plugin_;
  framework::ParameterRegistry registry_;
  std::unique_ptr<PluginEditor> editor_;
  std::vector<wrapper::ParamInfo> infos_;
  // The last activation's layout and rate; written and read only under the
  // framework's control lock (activation, restores), never by the audio thread.
  std::uint32_t activation_channels_ = 2;
  float activation_rate_ = 48000.0f;
};

}  // namespace

std::unique_ptr<wrapper::PluginCore> new_grain_plugin_core(EditorViewFactory editor_view) {
  return std::make_unique<GrainPluginCore>(editor_view);
}

}  // namespace morvane
