#pragma once
// A FakeHost whose get_state waits until the test opens its gate, so a test
// can show that the editor's thread never waits on the host.
#include "ui/fake_host.hpp"

#include <condition_variable>

namespace morvane::testing {

class GatedHost : public FakeHost {
 public:
  using FakeHost::FakeHost;
  HostState get_state() override {
    {
      std::unique_lock lock(gate_mutex_);
      ++waiting_;
      gate_changed_.notify_all();
      gate_changed_.wait(lock, [this] { return open_; });
    }
    return FakeHost::get_state();
  }
  void open() {
    std::lock_guard lock(gate_mutex_);
    open_ = true;
    gate_changed_.notify_all();
  }
  // Waits until `n` calls have reached the gate.
  void wait_for_callers(int n) {
    std::unique_lock lock(gate_mutex_);
    gate_changed_.wait(lock, [&] { return waiting_ >= n; });
  }

 private:
  std::mutex gate_mutex_;
  std::condition_variable gate_changed_;
  bool open_ = false;
  int waiting_ = 0;
};

}  // namespace morvane::testing
