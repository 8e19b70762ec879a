#pragma once
// Edits the editor makes (gestures and values), waiting for the next process
// or flush call to reach a CLAP host as output events.
//
// Any thread may push; one consumer at a time (the audio thread's process,
// or the main thread's flush) drains without ever waiting: when a producer
// holds the queue at that moment, the edits go out at the next call.
// Nothing is lost. The ring holds the largest burst (Init Patch sends a
// begin / value / end triple for every parameter); past it, each
// parameter's further edits are coalesced into its latest value and the
// gesture begin and ends still owed, and go out after the ring, in order.
// A state the host loads itself makes every value still waiting void
// (drop_values): the host then hears nothing that differs from the values
// it loaded, while the gestures stay paired.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace morvane::wrapper {

struct QueuedEdit {
  enum class Kind : std::uint8_t { Begin, Value, End } kind;
  std::uint32_t index;  // parameter position
  double value;         // normalized, for Value
  std::uint64_t serial = 0;  // set by the queue: the order of pushes
};

class EditQueue {
 public:
  // Room for `edits_per_parameter` edits of every parameter in the ring.
  explicit EditQueue(std::size_t param_count, std::size_t edits_per_parameter = 4);

  // Never fails; indices past the parameter count are ignored.
  void push(const QueuedEdit& e);

  // Hands the pending edits, oldest first, to `emit`, which returns false
  // when the host takes no more (the rest waits for the next call). No
  // lock is held while `emit` runs; no allocation.
  template <class Emit>
  void drain(Emit&& emit) {
    if (consumer_busy_.exchange(true, std::memory_order_acquire)) return;
    if (out_next_ == outbox_.size()) take_pending();
    const std::uint64_t values_from = values_from_.load(std::memory_order_acquire);
    for (; out_next_ < outbox_.size(); ++out_next_) {
      const QueuedEdit& e = outbox_[out_next_];
      if (e.kind == QueuedEdit::Kind::Value && e.serial < values_from) continue;
      if (!emit(e)) break;
    }
    consumer_busy_.store(false, std::memory_order_release);
  }

  std::size_t ring_capacity() const { return ring_.size(); }

  // Main thread, as the host loads a state: the values pushed so far never
  // go out; begins and ends still do.
  void drop_values();

 private:
  // One parameter's edits past a full ring.
  struct Coalesced {
    bool listed = false;
    bool end_first = false;  // ends a gesture begun before the overflow
    bool begin = false;
    bool has_value = false;
    bool end_last = false;   // ends the gesture begun during the overflow
    double value = 0.0;
    std::uint64_t value_serial = 0;
  };

  void lock();
  void coalesce(const QueuedEdit& e);
  void take_pending();  // consumer: ring and coalesced edits into the outbox

  std::atomic<bool> busy_{false};
  std::vector<QueuedEdit> ring_;
  std::size_t ring_head_ = 0;
  std::size_t ring_count_ = 0;
  bool overflowing_ = false;
  std::vector<Coalesced> coalesced_;
  std::vector<std::uint32_t> coalesced_order_;
  std::uint64_t next_serial_ = 0;                  // producers, under busy_
  std::atomic<std::uint64_t> values_from_{0};      // older values are void

  std::atomic<bool> consumer_busy_{false};
  std::vector<QueuedEdit> outbox_;  // consumer side
  std::size_t out_next_ = 0;
};

}  // namespace morvane::wrapper
