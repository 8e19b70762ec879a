#pragma once
// The part of a plug-in instance that both host formats share: the plug-in
// lock, activation and processing state, the block splitting at parameter
// and transport changes, and the hand-off of state restores that arrive
// while the host is processing.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/wrapper/param_ids.hpp"
#include "framework/wrapper/plugin_core.hpp"
#include "framework/wrapper/realtime_scope.hpp"

namespace morvane::wrapper {

inline constexpr std::uint32_t kMaxOutputChannels = 64;
inline constexpr std::size_t kMaxBlockEvents = 4096;
// The outputs handed to run_block when the host gives none (with a channel
// count of 0, so no pointer of it is read).
inline float* const kNoOutputs[1] = {nullptr};

class InstanceRunner {
 public:
  explicit InstanceRunner(std::unique_ptr<PluginCore> core);
  ~InstanceRunner();

  PluginCore& core() { return *core_; }
  const PluginCore& core() const { return *core_; }
  const ParamIdMap& ids() const { return ids_; }
  std::uint32_t param_count() const { return static_cast<std::uint32_t>(core_->parameters().size()); }

  // Main thread. Activation, deactivation and state loads never overlap
  // (one control lock; it is never held across a call into the host).
  void activate(std::uint32_t channel_count, double sample_rate);
  void deactivate();
  bool activated() const { return activated_.load(std::memory_order_acquire); }
  std::vector<std::uint8_t> save_state() const { return core_->save_state(); }
  // Any thread: reads the bytes only; null with `error` when they do not
  // decode (nothing changes then).
  std::unique_ptr<ReadState> read_state(std::span<const std::uint8_t> bytes, std::string& error) const {
    return core_->read_state(bytes, error);
  }
  // Any thread but the audio thread (the host's main thread, or an editor
  // worker). From its return every read a host can make shows the state; the
  // engine is swapped in now, or at the end of the next block when the host
  // is processing.
  void load_state(ReadState& state);
  // Both: false with `error` when the bytes do not decode; nothing changes then.
  bool load_state(std::span<const std::uint8_t> bytes, std::string& error);
  // The value the last load_state left the parameter at, as it was then
  // (none before the first): the host's engine may replace it later with a
  // value of ours that crossed the load. Any thread.
  std::optional<double> restored_value(std::uint32_t index) const;
  // Frees restores the audio thread has applied (and the engines they
  // replaced). Any thread but the audio thread: the main thread's callbacks,
  // and load_state on an editor worker.
  void reclaim();

  // Audio thread (each checked in the tests' build, as are the main-thread
  // methods above).
  void start_processing();
  void stop_processing();
  bool processing() const { return processing_.load(std::memory_order_acquire); }
  void reset();

  // One host block: add its events, then run it.
  void begin_block(const Transport& transport);
  void add_note(std::uint32_t time, NoteKind kind, std::uint8_t note);
  void add_param(std::uint32_t time, std::uint32_t index, double normalized);
  // Host modulation of one parameter from `time` on (normalized units).
  void add_modulation(std::uint32_t time, std::uint32_t index, double offset);
  void add_transport(std::uint32_t time, const Transport& transport);
  // Processes the block in pieces split at every parameter and transport
  // change; events due after its last sample act at its last sample. True
  // when a queued restore was applied at its end.
  bool run_block(float* const* outputs, std::uint32_t channel_count, std::uint32_t frames);

  // Parameter changes outside processing (CLAP flush, VST3 controller, the
  // editor). Any thread: the values are atomics.
  void set_param_now(std::uint32_t index, double normalized);
  void set_modulation_now(std::uint32_t index, double offset);

 private:
  struct TimedEvent {
    enum class Type : std::uint8_t { Note, Param, Modulation, Transport };
    std::uint32_t time;
    Type type;
    NoteKind kind;
    std::uint8_t note;
    std::uint32_t param_index;
    double value;
    std::uint32_t transport_slot;
  };
  struct RestoreTicket {
    std::unique_ptr<PreparedRestore> restore;
    RestoreTicket* next = nullptr;
  };

  void push_event(const TimedEvent& e);
  bool apply_pending_restore();  // under the lock
  void run_piece(float* const* outputs, std::uint32_t channel_count, std::uint32_t start,
                 std::uint32_t end, const Transport& transport, bool transport_changed,
                 std::span<const NoteEvent> notes);

  std::unique_ptr<PluginCore> core_;
  ParamIdMap ids_;
  PluginLock lock_;
  std::mutex control_;  // activate / deactivate / load_state
  // What the last load_state left: written under control_, so in the loads'
  // order; read under its own lock.
  mutable std::mutex restored_mutex_;
  std::vector<double> restored_values_;
  std::atomic<bool> activated_{false};
  std::atomic<bool> processing_{false};
  std::atomic<RestoreTicket*> pending_{nullptr};
  std::atomic<RestoreTicket*> finished_{nullptr};

  // Audio-thread buffers, sized once.
  std::vector<TimedEvent> events_;
  std::vector<NoteEvent> piece_notes_;
  std::vector<Transport> transports_;
  std::size_t dropped_events_ = 0;
};

}  // namespace morvane::wrapper
