/*
 * A mutex-guarded count of calls inside and a closed flag; close sets the flag first, so none
 * enter, then waits until the count reaches zero.
 */
#include "framework/wrapper/instance_gate.hpp"

namespace morvane::wrapper {

bool InstanceGate::enter() {
  std::lock_guard lock(mutex_);
  if (closed_) return false;
  ++inside_;
  return true;
}

void InstanceGate::leave() {
  std::lock_guard lock(mutex_);
  // Only the last caller out wakes close.
  if (--inside_ == 0) left_.notify_all();
}

void InstanceGate::close() {
  std::unique_lock lock(mutex_);
  closed_ = true;
  left_.wait(lock, [this] { return inside_ == 0; });
}

bool InstanceGate::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

}  // namespace morvane::wrapper
