#include "framework/wrapper/wrapper_host_state.hpp"

#include <cmath>

#include "framework/host_state_json.hpp"
#include "platform/thread_checks.hpp"
#include "base/logging.hpp"

namespace morvane::wrapper {

std::optional<std::uint32_t> WrapperHostStateHandle::index_of(std::string_view param_id) const {
  auto index = runner_.ids().index_of(host_param_id(param_id));
  if (!index || runner_.core().parameters()[*index].id != param_id) return std::nullopt;
  return index;
}

void WrapperHostStateHandle::begin_parameter_gesture(std::string_view param_id) {
  MV_EXPECT_THREAD(MainThread, "HostStateHandle::begin_parameter_gesture");
  const InstanceGate::Pass pass(*gate_);
  if (!pass) return;
  if (auto index = index_of(param_id)) notifier_.begin_edit(*index, runner_.ids().host_id(*index));
}

void WrapperHostStateHandle::set_parameter_normalized(std::string_view param_id, float normalized) {
  set_parameter_normalized_if(param_id, normalized, [](const std::function<void()>& write) {
    write();
    return true;
  });
}

bool WrapperHostStateHandle::set_parameter_normalized_if(std::string_view param_id, float normalized,
                                                         const GuardedWrite& guard) {
  MV_EXPECT_THREAD(MainThread, "HostStateHandle::set_parameter_normalized");
  const InstanceGate::Pass pass(*gate_);
  if (!pass) return false;
  auto index = index_of(param_id);
  if (!index) return false;
  if (!guard([&] { runner_.set_param_now(*index, normalized); })) return false;
  tell_held_value(*index);
  return true;
}

std::optional<float> WrapperHostStateHandle::tell_restored_value(std::string_view param_id, float crossed,
                                                                 const GuardedWrite& guard) {
  MV_EXPECT_THREAD(MainThread, "HostStateHandle::tell_restored_value");
  const InstanceGate::Pass pass(*gate_);
  if (!pass) return std::nullopt;
  auto index = index_of(param_id);
  if (!index) return std::nullopt;
  // Normalized values come back from a host's engine through its own
  // arithmetic and our storage: equal within a hair.
  const auto same = [](double a, double b) { return std::abs(a - b) <= 1e-5; };
  const std::optional<double> restored = runner_.restored_value(*index);
  const auto engine_took_ours = [&] {
    const double held = runner_.core().normalized(*index);
    return restored && !same(held, *restored) && same(held, crossed);
  };
  // Checked again inside the guard: a value the host sets meanwhile stands.
  if (engine_took_ours() && !guard([&] {
        if (engine_took_ours()) runner_.set_param_now(*index, *restored);
      }))
    return std::nullopt;
  return tell_held_value(*index);
}

float WrapperHostStateHandle::tell_held_value(std::uint32_t index) {
  const double held = runner_.core().normalized(index);
  notifier_.perform_edit(index, runner_.ids().host_id(index), held);
  return static_cast<float>(held);
}

void WrapperHostStateHandle::poll_ui_notifications() {
  MV_EXPECT_THREAD(MainThread, "HostStateHandle::poll_ui_notifications");
  const InstanceGate::Pass pass(*gate_);
  if (!pass) return;
  notifier_.deliver_pending();
}

void WrapperHostStateHandle::end_parameter_gesture(std::string_view param_id) {
  MV_EXPECT_THREAD(MainThread, "HostStateHandle::end_parameter_gesture");
  const InstanceGate::Pass pass(*gate_);
  if (!pass) return;
  if (auto index = index_of(param_id)) notifier_.end_edit(*index, runner_.ids().host_id(*index));
}

HostState WrapperHostStateHandle::get_state() {
  MV_EXPECT_THREAD(NotAudioThread, "HostStateHandle::get_state");
  const InstanceGate::Pass pass(*gate_);
  if (!pass) return {};
  const std::vector<std::uint8_t> bytes = runner_.save_state();
  auto reading = framework::host_state_from_json(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return reading ? std::move(reading.value().state) : HostState{};
}

void WrapperHostStateHandle::set_state(HostState state) {
  MV_EXPECT_THREAD(NotAudioThread, "HostStateHandle::set_state");
  const InstanceGate::Pass pass(*gate_);
  if (!pass) return;
  const std::string json = framework::host_state_to_json(state);
  std::string error;
  if (!runner_.load_state(std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()),
                          error)) {
    MV_LOG_ERROR("morvane", "Could not apply the editor's state: {}", error);
    return;
  }
  // The values can be read now; the host hears of it on its own thread.
  notifier_.values_changed();
}

void WrapperHostStateHandle::state_modified() {
  MV_EXPECT_THREAD(NotAudioThread, "HostStateHandle::state_modified");
  // Inside the gate: a CLAP host's callback request must not come after the
  // host has destroyed the instance (it is a thread-safe call that returns
  // at once, so the instance's destruction waits for nothing slow).
  const InstanceGate::Pass pass(*gate_);
  if (!pass) return;
  notifier_.saved_state_changed();
  notifier_.request_delivery();
}

void WrapperHostStateHandle::request_ui_call() {
  MV_EXPECT_THREAD(NotAudioThread, "HostStateHandle::request_ui_call");
  // Inside the gate, as state_modified: no request after the instance went.
  const InstanceGate::Pass pass(*gate_);
  if (!pass) return;
  notifier_.request_ui_call();
}

}  // namespace morvane::wrapper
