/*
 * A shared state under one mutex holds the queued messages and a liveness flag for each end. Each
 * end's destructor clears its own flag, and the receiver also discards queued messages, so a later
 * send returns false. An end that was moved from has no state and does nothing.
 */
#include "ui/file_pool/pool_dialog_channel.hpp"

namespace morvane::ui {

PoolDialogSender::~PoolDialogSender() {
  if (!state_) return;  // moved from
  std::lock_guard lock(state_->mutex);
  state_->sender_alive = false;
}

bool PoolDialogSender::send(PoolDialogResult result) {
  std::lock_guard lock(state_->mutex);
  if (!state_->receiver_alive) return false;
  state_->messages.push_back(std::move(result));
  return true;
}

PoolDialogReceiver::~PoolDialogReceiver() {
  if (!state_) return;
  std::lock_guard lock(state_->mutex);
  state_->receiver_alive = false;
  state_->messages.clear();
}

PoolDialogReceiver::Poll PoolDialogReceiver::try_receive() {
  std::lock_guard lock(state_->mutex);
  Poll poll;
  if (!state_->messages.empty()) {
    poll.message = std::move(state_->messages.front());
    state_->messages.pop_front();
  } else {
    // Disconnection is reported only once the queue is empty, so a message sent before the sender
    // died is still delivered first.
    poll.disconnected = !state_->sender_alive;
  }
  return poll;
}

PoolDialogChannel make_pool_dialog_channel() {
  auto state = std::make_shared<detail::PoolDialogChannelState>();
  return {PoolDialogSender(state), PoolDialogReceiver(state)};
}

}  // namespace morvane::ui
