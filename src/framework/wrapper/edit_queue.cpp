#include "framework/wrapper/edit_queue.hpp"

#include <thread>

namespace morvane::wrapper {

EditQueue::EditQueue(std::size_t param_count, std::size_t edits_per_parameter)
    : ring_(param_count * edits_per_parameter + 64), coalesced_(param_count) {
  coalesced_order_.reserve(param_count);
  // A coalesced parameter gives at most four edits.
  outbox_.reserve(ring_.size() + 4 * param_count);
}

void EditQueue::lock() {
  // Producers only: the consumer merely tries.
  while (busy_.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
}

void EditQueue::push(const QueuedEdit& e) {
  if (e.index >= coalesced_.size()) return;
  lock();
  QueuedEdit stamped = e;
  stamped.serial = next_serial_++;
  if (!overflowing_ && ring_count_ < ring_.size()) {
    ring_[(ring_head_ + ring_count_) % ring_.size()] = stamped;
    ++ring_count_;
  } else {
    // Once anything is coalesced, everything is until the next drain, so
    // no later edit overtakes an earlier one.
    overflowing_ = true;
    coalesce(stamped);
  }
  busy_.store(false, std::memory_order_release);
}

void EditQueue::drop_values() {
  lock();
  values_from_.store(next_serial_, std::memory_order_release);
  busy_.store(false, std::memory_order_release);
}

void EditQueue::coalesce(const QueuedEdit& e) {
  Coalesced& c = coalesced_[e.index];
  if (!c.listed) {
    c.listed = true;
    coalesced_order_.push_back(e.index);
  }
  switch (e.kind) {
    case QueuedEdit::Kind::Begin:
      // After a whole coalesced gesture a new one begins: one gesture stays open.
      if (c.begin) c.end_last = false;
      c.begin = true;
      break;
    case QueuedEdit::Kind::Value:
      c.has_value = true;
      c.value = e.value;
      c.value_serial = e.serial;
      break;
    case QueuedEdit::Kind::End:
      (c.begin ? c.end_last : c.end_first) = true;
      break;
  }
}

void EditQueue::take_pending() {
  outbox_.clear();
  out_next_ = 0;
  if (busy_.exchange(true, std::memory_order_acquire)) return;  // a producer is in: next time
  for (std::size_t i = 0; i < ring_count_; ++i) outbox_.push_back(ring_[(ring_head_ + i) % ring_.size()]);
  ring_head_ = (ring_head_ + ring_count_) % ring_.size();
  ring_count_ = 0;
  for (std::uint32_t index : coalesced_order_) {
    Coalesced& c = coalesced_[index];
    if (c.end_first && c.begin) outbox_.push_back({QueuedEdit::Kind::End, index, 0.0});
    if (c.begin) outbox_.push_back({QueuedEdit::Kind::Begin, index, 0.0});
    if (c.has_value) outbox_.push_back({QueuedEdit::Kind::Value, index, c.value, c.value_serial});
    if (c.end_first && !c.begin) outbox_.push_back({QueuedEdit::Kind::End, index, 0.0});
    if (c.end_last) outbox_.push_back({QueuedEdit::Kind::End, index, 0.0});
    c = Coalesced{};
  }
  coalesced_order_.clear();
  overflowing_ = false;
  busy_.store(false, std::memory_order_release);
}

}  // namespace morvane::wrapper
