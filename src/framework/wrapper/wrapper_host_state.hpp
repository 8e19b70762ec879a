#pragma once
// The HostStateHandle the wrappers give the editor: parameter gestures go to
// the host the way its format wants them, and whole states go through the
// same restore path as the host's own state loads (queued while processing).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

#include "framework/host_state.hpp"
#include "framework/wrapper/instance_runner.hpp"

namespace morvane::wrapper {

// How one format tells its host about edits made by the plug-in itself.
class HostEditNotifier {
 public:
  virtual ~HostEditNotifier() = default;
  virtual void begin_edit(std::uint32_t host_id) = 0;
  virtual void perform_edit(std::uint32_t host_id, double normalized) = 0;
  virtual void end_edit(std::uint32_t host_id) = 0;
  // A restored state changed values the host may show.
  virtual void values_changed() = 0;
};

class WrapperHostStateHandle final : public HostStateHandle {
 public:
  WrapperHostStateHandle(InstanceRunner& runner, HostEditNotifier& notifier)
      : runner_(runner), notifier_(notifier) {}

  void begin_parameter_gesture(std::string_view param_id) override;
  void set_parameter_normalized(std::string_view param_id, float normalized) override;
  void end_parameter_gesture(std::string_view param_id) override;
  HostState get_state() override;
  void set_state(HostState state) override;

 private:
  std::optional<std::uint32_t> index_of(std::string_view param_id) const;

  InstanceRunner& runner_;
  HostEditNotifier& notifier_;
};

// Edits from the editor thread waiting for the audio thread (or a flush) to
// hand them to a CLAP host as output events: single producer, single
// consumer, fixed capacity, no locks.
struct QueuedEdit {
  enum class Kind : std::uint8_t { Begin, Value, End } kind;
  std::uint32_t host_id;
  double value;
};

class EditQueue {
 public:
  static constexpr std::size_t capacity = 1024;
  bool push(const QueuedEdit& e);
  bool pop(QueuedEdit& e);

 private:
  QueuedEdit slots_[capacity]{};
  std::atomic<std::size_t> head_{0};  // next to read
  std::atomic<std::size_t> tail_{0};  // next to write
};

}  // namespace morvane::wrapper
