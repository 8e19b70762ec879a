/*
 * Runs one plug-in instance's core for both host formats. Main-thread activation, deactivation and
 * state loads are serialised by control_, while the audio thread takes lock_ only by try_lock, so
 * it never waits. A block is built by begin_block and the add_ calls into reserved buffers;
 * run_block then sorts the events and cuts the block into pieces at each parameter, modulation and
 * transport event. A load during processing parks a ticket in pending_; the audio thread applies
 * it after a block or at stop_processing and pushes it onto finished_, which reclaim frees off the
 * audio thread.
 */
#include "framework/wrapper/instance_runner.hpp"

#include <algorithm>

#include "platform/thread_checks.hpp"

namespace morvane::wrapper {

namespace {
// add_transport drops transports past this cap, so transports_ never grows past its reserve and
// the pointers run_block takes into it stay valid.
constexpr std::size_t kMaxTransportsPerBlock = 64;

// Blocking hold of the plug-in lock, for the paths that may wait: activation, deactivation, a load
// applied at once, and reset.
struct LockGuard {
  explicit LockGuard(PluginLock& l) : lock(l) { lock.lock(); }
  ~LockGuard() { lock.unlock(); }
  PluginLock& lock;
};

// The audio thread's hold of a lock it could get: released however the
// block ends (a core that throws must not leave the plug-in locked).
struct AdoptedLock {
  explicit AdoptedLock(PluginLock& l) : lock(l) {}
  ~AdoptedLock() { lock.unlock(); }
  PluginLock& lock;
};
}  // namespace

// ids_ reads core_, which is declared first and so is already set; the reserves let the audio
// thread's pushes within the caps run without allocating.
InstanceRunner::InstanceRunner(std::unique_ptr<PluginCore> core)
    : core_(std::move(core)), ids_(core_->parameters()) {
  events_.reserve(kMaxBlockEvents);
  piece_notes_.reserve(kMaxBlockEvents);
  transports_.reserve(kMaxTransportsPerBlock);
}

InstanceRunner::~InstanceRunner() {
  // A ticket the audio thread never took is freed first, then every ticket it has already handed
  // back.
  delete pending_.exchange(nullptr);
  reclaim();
}

void InstanceRunner::activate(std::uint32_t channel_count, double sample_rate) {
  MV_EXPECT_THREAD(MainThread, "InstanceRunner::activate");
  std::lock_guard control(control_);
  reclaim();
  LockGuard guard(lock_);
  // A restore parked while processing reaches the core before initialize rebuilds it for the new
  // rate and layout.
  apply_pending_restore();
  core_->initialize(channel_count, static_cast<float>(sample_rate));
  activated_.store(true, std::memory_order_release);
}

void InstanceRunner::deactivate() {
  MV_EXPECT_THREAD(MainThread, "InstanceRunner::deactivate");
  std::lock_guard control(control_);
  {
    LockGuard guard(lock_);
    apply_pending_restore();
    core_->clear_modulation();
  }
  // The engine, the samples and the held notes stay as they are: the next
  // activation rebuilds what it needs.
  activated_.store(false, std::memory_order_release);
  // Frees the ticket that apply_pending_restore may have just handed back above.
  reclaim();
}

bool InstanceRunner::load_state(std::span<const std::uint8_t> bytes, std::string& error) {
  std::unique_ptr<ReadState> state = read_state(bytes, error);
  if (!state) return false;
  load_state(*state);
  return true;
}

void InstanceRunner::load_state(ReadState& state) {
  MV_EXPECT_THREAD(NotAudioThread, "InstanceRunner::load_state");
  // Serialised with activation: both read and write what the engine is
  // built from (the activation's rate and layout, the sample cache).
  std::lock_guard control(control_);
  // Frees tickets from earlier loads before another may be parked.
  reclaim();
  const bool active = activated();
  // Prepared without lock_, so the audio thread keeps processing while the new state is built;
  // only the apply below, or the audio thread's own, happens under the lock.
  std::unique_ptr<PreparedRestore> prepared = core_->prepare_restore(state, active);
  {
    const std::lock_guard restored(restored_mutex_);
    restored_values_.resize(param_count());
    // The snapshot is whatever the core reports once the restore is prepared, taken under control_
    // so snapshots follow the loads' order.
    for (std::uint32_t i = 0; i < param_count(); ++i) restored_values_[i] = core_->normalized(i);
  }
  auto* ticket = new RestoreTicket{std::move(prepared), nullptr};
  if (processing()) {
    // The audio thread swaps it in at the end of its next block; a restore
    // still waiting is superseded (it never reached the audio thread).
    delete pending_.exchange(ticket, std::memory_order_acq_rel);
    return;
  }
  {
    LockGuard guard(lock_);
    // Not processing: applied now under the blocking lock, and the ticket is freed here without
    // passing through finished_.
    core_->apply_restore(*ticket->restore, active);
  }
  delete ticket;
}

std::optional<double> InstanceRunner::restored_value(std::uint32_t index) const {
  const std::lock_guard restored(restored_mutex_);
  // Empty before the first load, so every index answers none then.
  if (index >= restored_values_.size()) return std::nullopt;
  return restored_values_[index];
}

bool InstanceRunner::apply_pending_restore() {
  // The exchange makes this thread the ticket's only owner; a load_state racing with it gets null
  // back and frees nothing.
  RestoreTicket* ticket = pending_.exchange(nullptr, std::memory_order_acq_rel);
  if (!ticket) return false;
  core_->apply_restore(*ticket->restore, activated());
  // Hand it back for freeing on the main thread (a lock-free push).
  RestoreTicket* head = finished_.load(std::memory_order_relaxed);
  do {
    ticket->next = head;
  } while (!finished_.compare_exchange_weak(head, ticket, std::memory_order_release,
                                            std::memory_order_relaxed));
  return true;
}

void InstanceRunner::reclaim() {
  MV_EXPECT_THREAD(NotAudioThread, "InstanceRunner::reclaim");
  // Takes the whole list in one exchange; tickets pushed after it wait for the next reclaim.
  RestoreTicket* t = finished_.exchange(nullptr, std::memory_order_acquire);
  while (t) {
    RestoreTicket* next = t->next;
    delete t;
    t = next;
  }
}

void InstanceRunner::start_processing() {
  MV_EXPECT_THREAD(AudioThread, "InstanceRunner::start_processing");
  // Set before reset, so from here a load_state parks its ticket instead of taking the lock.
  processing_.store(true, std::memory_order_release);
  reset();
}

void InstanceRunner::stop_processing() {
  MV_EXPECT_THREAD(AudioThread, "InstanceRunner::stop_processing");
  // Never waits: when another thread holds the lock, a parked ticket stays in pending_ until the
  // next activate, deactivate or block takes it.
  if (lock_.try_lock()) {
    AdoptedLock held(lock_);
    apply_pending_restore();
  }
  processing_.store(false, std::memory_order_release);
}

void InstanceRunner::reset() {
  MV_EXPECT_THREAD(AudioThread, "InstanceRunner::reset");
  FlushToZeroScope ftz;
  LockGuard guard(lock_);
  core_->reset();
}

void InstanceRunner::set_param_now(std::uint32_t index, double normalized) {
  // No lock: indices past the count are ignored.
  if (index < param_count()) core_->set_normalized(index, normalized);
}

void InstanceRunner::set_modulation_now(std::uint32_t index, double offset) {
  if (index < param_count()) core_->set_modulation(index, offset);
}

void InstanceRunner::begin_block(const Transport& transport) {
  MV_EXPECT_THREAD(AudioThread, "InstanceRunner::begin_block");
  events_.clear();
  transports_.clear();
  // Slot 0 is the block's starting transport; transport events refer to the later slots.
  transports_.push_back(transport);
}

void InstanceRunner::push_event(const TimedEvent& e) {
  if (events_.size() < kMaxBlockEvents) {
    events_.push_back(e);
  } else {
    // Events past kMaxBlockEvents are only counted, so the buffer never reallocates on the audio
    // thread.
    ++dropped_events_;
  }
}

void InstanceRunner::add_note(std::uint32_t time, NoteKind kind, std::uint8_t note) {
  MV_EXPECT_THREAD(AudioThread, "InstanceRunner::add_note");
  push_event({time, TimedEvent::Type::Note, kind, note, 0, 0.0, 0});
}

void InstanceRunner::add_param(std::uint32_t time, std::uint32_t index, double normalized) {
  MV_EXPECT_THREAD(AudioThread, "InstanceRunner::add_param");
  if (index >= param_count()) return;
  push_event({time, TimedEvent::Type::Param, NoteKind::Other, 0, index, normalized, 0});
}

void InstanceRunner::add_modulation(std::uint32_t time, std::uint32_t index, double offset) {
  MV_EXPECT_THREAD(AudioThread, "InstanceRunner::add_modulation");
  if (index >= param_count()) return;
  push_event({time, TimedEvent::Type::Modulation, NoteKind::Other, 0, index, offset, 0});
}

void InstanceRunner::add_transport(std::uint32_t time, const Transport& transport) {
  MV_EXPECT_THREAD(AudioThread, "InstanceRunner::add_transport");
  // Past the cap the change is dropped with no event, and the block keeps the transport before it.
  if (transports_.size() >= kMaxTransportsPerBlock) return;
  transports_.push_back(transport);
  push_event({time, TimedEvent::Type::Transport, NoteKind::Other, 0, 0, 0.0,
              static_cast<std::uint32_t>(transports_.size() - 1)});
}

void InstanceRunner::run_piece(float* const* outputs, std::uint32_t channel_count,
                               std::uint32_t start, std::uint32_t end, const Transport& transport,
                               bool transport_changed, std::span<const NoteEvent> notes) {
  std::array<float*, kMaxOutputChannels> shifted{};
  const std::uint32_t n = std::min(channel_count, kMaxOutputChannels);
  // Each output is offset by start so the core writes the piece from its own frame 0, e.g. start
  // 128, end 256 gives frames 128 from outputs[c] + 128; channels past kMaxOutputChannels get no
  // pointer.
  for (std::uint32_t c = 0; c < n; ++c) shifted[c] = outputs[c] + start;
  ProcessBlock block;
  block.outputs = shifted.data();
  block.channel_count = n;
  block.frames = end - start;
  block.transport = &transport;
  block.notes = notes;
  block.transport_changed = transport_changed;
  core_->process(block);
}

bool InstanceRunner::run_block(float* const* outputs, std::uint32_t channel_count,
                               std::uint32_t frames) {
  MV_EXPECT_THREAD(AudioThread, "InstanceRunner::run_block");
  if (!lock_.try_lock()) {
    // Only while another thread initializes against the host's rules.
    for (std::uint32_t c = 0; c < channel_count; ++c)
      std::fill(outputs[c], outputs[c] + frames, 0.0f);
    // Nothing of the block is applied: begin_block clears its events next time, and no restore is
    // taken.
    return false;
  }
  AdoptedLock held(lock_);
  FlushToZeroScope ftz;

  // Events arrive sorted per source; VST3 gives one queue per parameter, so
  // merge them stably (insertion sort: in place, no allocation, linear when
  // already sorted). Late events act at the last sample: a note-off that a
  // host places past the block must not leave a note stuck.
  const std::uint32_t last = frames > 0 ? frames - 1 : 0;
  // e.g. frames 256: an event at 300 acts at 255; with frames 0 every event acts at 0.
  for (TimedEvent& e : events_) e.time = std::min(e.time, last);
  for (std::size_t i = 1; i < events_.size(); ++i) {
    TimedEvent e = events_[i];
    std::size_t j = i;
    // Strict > keeps events of equal time in their arrival order.
    while (j > 0 && events_[j - 1].time > e.time) {
      events_[j] = events_[j - 1];
      --j;
    }
    events_[j] = e;
  }

  piece_notes_.clear();
  std::uint32_t piece_start = 0;
  const Transport* transport = &transports_.front();
  bool transport_changed = false;
  for (const TimedEvent& e : events_) {
    if (e.type == TimedEvent::Type::Note) {
      // Note times become relative to the piece they fall in, e.g. a note at 200 in a piece from
      // 128 is at 72.
      piece_notes_.push_back({e.time - piece_start, e.kind, e.note});
      continue;
    }
    // Only a later time cuts a piece, so changes at the same time, or at 0, all act before the
    // next piece and no empty piece is run.
    if (e.time > piece_start) {
      run_piece(outputs, channel_count, piece_start, e.time, *transport, transport_changed,
                piece_notes_);
      piece_notes_.clear();
      piece_start = e.time;
      transport_changed = false;
    }
    if (e.type == TimedEvent::Type::Param) {
      core_->set_normalized(e.param_index, e.value);
    } else if (e.type == TimedEvent::Type::Modulation) {
      core_->set_modulation(e.param_index, e.value);
    } else {
      // A pointer into transports_, which never reallocates within the block.
      transport = &transports_[e.transport_slot];
      transport_changed = true;
    }
  }
  // With frames 0 this still runs one zero-frame piece, so the core receives the block's notes and
  // transport.
  if (piece_start < frames || !piece_notes_.empty() || frames == 0) {
    run_piece(outputs, channel_count, piece_start, frames, *transport, transport_changed,
              piece_notes_);
  }

  // The restore lands only after the whole block was rendered with the old state; the caller
  // learns of it from the result.
  return apply_pending_restore();
}

}  // namespace morvane::wrapper
