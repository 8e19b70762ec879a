#pragma once
// The way in to one plug-in instance for threads that may outlive it. The
// editor's file threads keep the host-state handle (and with it this gate)
// after the host has destroyed the instance; every call through the handle
// passes the gate, and the instance's destruction closes it: the calls
// already inside finish first, and no call gets in afterwards.
//
// Only the host-state handle passes it, never the audio thread. Its lock is
// held for a count's change alone, never across the work of a call.
#include <condition_variable>
#include <mutex>

namespace morvane::wrapper {

class InstanceGate {
 public:
  // One call inside the gate, for its scope; false when the instance is gone,
  // and then the call must touch nothing of it.
  class Pass {
   public:
    explicit Pass(InstanceGate& gate) : gate_(gate.enter() ? &gate : nullptr) {}
    ~Pass() {
      if (gate_) gate_->leave();
    }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;
    explicit operator bool() const { return gate_ != nullptr; }

   private:
    InstanceGate* gate_;
  };

  // As the instance goes, on the thread that destroys it: waits until the
  // calls inside have left, then lets none in. Called once more, it returns
  // at once.
  void close();
  // True from close() on; it never opens again.
  bool closed() const;

 private:
  bool enter();
  void leave();

  mutable std::mutex mutex_;
  std::condition_variable left_;
  int inside_ = 0;
  bool closed_ = false;
};

}  // namespace morvane::wrapper
