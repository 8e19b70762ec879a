#pragma once
// The HostStateHandle the wrappers give the editor: parameter gestures go to
// the host the way its format wants them, and whole states go through the
// same restore path as the host's own state loads (queued while processing).
//
// `set_state` may run on an editor worker thread, where neither format allows
// calls into the host that tell it about changed values or a modified
// project (CLAP rescan and mark_dirty are main-thread calls, VST3
// restartComponent and setDirty UI-thread ones). So it only marks the change,
// calling nothing, as the editor holds its own lock around it; then
// `state_modified`, with no lock held, asks for the host's thread, and the
// notifier delivers there: CLAP through the host's main-thread callback, VST3
// when the UI thread next calls `poll_ui_notifications` (the editor's timer).
// A state the host itself loads goes around this handle and marks nothing.
//
// The editor's threads may hold the handle after the host has destroyed the
// instance: every call passes the instance's gate (instance_gate.hpp) and,
// once the instance is gone, touches nothing of it and reports it
// unavailable.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "framework/host_state.hpp"
#include "framework/wrapper/instance_gate.hpp"
#include "framework/wrapper/instance_runner.hpp"

namespace morvane::wrapper {

// How one format tells its host about edits made by the plug-in itself.
// Parameters are given by position and by host id.
class HostEditNotifier {
 public:
  virtual ~HostEditNotifier() = default;
  // From the editor's (UI) thread.
  virtual void begin_edit(std::uint32_t index, std::uint32_t host_id) = 0;
  virtual void perform_edit(std::uint32_t index, std::uint32_t host_id, double normalized) = 0;
  virtual void end_edit(std::uint32_t index, std::uint32_t host_id) = 0;
  // Any thread but the audio thread; mark only, calling nothing in the host.
  // A state the editor set changed values the host may show, and what the
  // project saves:
  virtual void values_changed() = 0;
  // What the project saves changed, and no value did:
  virtual void saved_state_changed() = 0;
  // Any thread but the audio thread, no lock held: asks for the thread where
  // what was marked is delivered (nothing when the host's UI timer polls).
  virtual void request_delivery() {}
  // Any thread but the audio thread, no lock held: asks for a call on the
  // host's UI thread (nothing when the host's UI timer polls).
  virtual void request_ui_call() {}
  // UI / main thread: delivers what was marked.
  virtual void deliver_pending() = 0;
};

class WrapperHostStateHandle final : public HostStateHandle {
 public:
  // `gate` is the instance's: it closes before the runner and the notifier go.
  WrapperHostStateHandle(InstanceRunner& runner, HostEditNotifier& notifier, std::shared_ptr<InstanceGate> gate)
      : runner_(runner), notifier_(notifier), gate_(std::move(gate)) {}

  // Main thread (the editor's frames).
  void begin_parameter_gesture(std::string_view param_id) override;
  void set_parameter_normalized(std::string_view param_id, float normalized) override;
  bool set_parameter_normalized_if(std::string_view param_id, float normalized, const GuardedWrite& guard) override;
  std::optional<float> tell_restored_value(std::string_view param_id, float crossed,
                                           const GuardedWrite& guard) override;
  void end_parameter_gesture(std::string_view param_id) override;
  void poll_ui_notifications() override;
  // Any thread but the audio thread (the editor's file operations run on
  // workers).
  HostState get_state() override;
  void set_state(HostState state) override;
  void state_modified() override;
  void request_ui_call() override;
  bool available() const override { return !gate_->closed(); }

 private:
  std::optional<std::uint32_t> index_of(std::string_view param_id) const;
  // The host hears the value the plug-in holds.
  // Tells the host the plug-in's value; gives the value told.
  float tell_held_value(std::uint32_t index);

  InstanceRunner& runner_;
  HostEditNotifier& notifier_;
  std::shared_ptr<InstanceGate> gate_;
};

}  // namespace morvane::wrapper
