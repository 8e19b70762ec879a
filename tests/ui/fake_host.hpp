#pragma once
// A HostStateHandle that records every call and keeps the state it was
// given, as the framework would restore it. Every call checks its thread as
// the wrappers' handle does.
#include "framework/host_state.hpp"
#include "platform/utf8_path.hpp"
#include "support/host_thread_rules.hpp"
#include "support/temp_folder.hpp"

#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace morvane::testing {

// A state as the framework builds it: all five persisted fields present.
inline HostState framework_like_state() {
  HostState s;
  s.version = "1.3.1";
  s.params = {{"amp", 0.5f}, {"attcur", std::int32_t{5}}, {"on", true}};
  s.fields = {{"bufdir", "\"\""}, {"curpre", "\"\""}, {"flpool", "\"[]\""}, {"morphex", "\"[]\""}, {"qntcst", "\"\""}};
  return s;
}

class FakeHost : public HostStateHandle {
 public:
  explicit FakeHost(HostState state = framework_like_state()) : state_(std::move(state)) {}

  void begin_parameter_gesture(std::string_view id) override {
    expect_gesture_thread("HostStateHandle::begin_parameter_gesture");
    record(fmt::format("begin {}", id));
    if (on_begin) std::exchange(on_begin, nullptr)();
  }
  void set_parameter_normalized(std::string_view id, float value) override {
    expect_gesture_thread("HostStateHandle::set_parameter_normalized");
    record(fmt::format("set {} {}", id, value));
    if (on_set) std::exchange(on_set, nullptr)();
  }
  std::optional<float> tell_restored_value(std::string_view id, float crossed, const GuardedWrite& guard) override {
    expect_gesture_thread("HostStateHandle::tell_restored_value");
    if (!guard([] {})) return std::nullopt;
    record(fmt::format("tell {} {}", id, crossed));
    return crossed;
  }
  void end_parameter_gesture(std::string_view id) override {
    expect_gesture_thread("HostStateHandle::end_parameter_gesture");
    record(fmt::format("end {}", id));
  }
  void poll_ui_notifications() override { expect_gesture_thread("HostStateHandle::poll_ui_notifications"); }
  HostState get_state() override {
    expect_state_thread("HostStateHandle::get_state");
    std::lock_guard lock(mutex_);
    calls_.push_back("get_state");
    return state_;
  }
  void set_state(HostState state) override {
    expect_state_thread("HostStateHandle::set_state");
    std::lock_guard lock(mutex_);
    calls_.push_back("set_state");
    state_ = state;
    restored_.push_back(std::move(state));
  }
  // Counted apart from calls(): it follows a change, outside the editor's lock.
  void state_modified() override {
    expect_state_thread("HostStateHandle::state_modified");
    if (on_modified) on_modified();
    std::lock_guard lock(mutex_);
    ++modified_;
  }
  int modified() const {
    std::lock_guard lock(mutex_);
    return modified_;
  }
  // Counted apart from calls(): a request for the UI thread, from any thread.
  void request_ui_call() override {
    expect_state_thread("HostStateHandle::request_ui_call");
    std::lock_guard lock(mutex_);
    ++ui_call_requests_;
  }
  int ui_call_requests() const {
    std::lock_guard lock(mutex_);
    return ui_call_requests_;
  }
  std::function<void()> on_modified;  // runs inside state_modified
  std::function<void()> on_begin;     // runs once, inside the next gesture's begin
  std::function<void()> on_set;       // runs once, inside the next value's set

  std::vector<std::string> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  HostState state() const {
    std::lock_guard lock(mutex_);
    return state_;
  }
  std::vector<HostState> restored() const {
    std::lock_guard lock(mutex_);
    return restored_;
  }
  void set(HostState state) {
    std::lock_guard lock(mutex_);
    state_ = std::move(state);
  }

 private:
  void record(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }
  mutable std::mutex mutex_;
  HostState state_;
  std::vector<std::string> calls_;
  std::vector<HostState> restored_;
  int modified_ = 0;
  int ui_call_requests_ = 0;
};

// Points the user's folders (documents, configuration) into a temp folder:
// on Linux the home folder without XDG overrides, on Windows a profile
// standing in for the known folders.
class FakeHome {
 public:
#ifdef _WIN32
  FakeHome() : profile_("MORVANE_USER_FOLDERS", platform::utf8_of(dir_.path()).c_str()) {}
#else
  FakeHome()
      : home_("HOME", platform::utf8_of(dir_.path()).c_str()),
        config_("XDG_CONFIG_HOME", nullptr),
        documents_("XDG_DOCUMENTS_DIR", nullptr) {}
#endif
  const std::filesystem::path& path() const { return dir_.path(); }
  std::filesystem::path presets() const { return dir_ / "Documents" / "Brenvolt" / "Morvane" / "Presets"; }

 private:
  TempFolder dir_;
#ifdef _WIN32
  ScopedEnv profile_;
#else
  ScopedEnv home_, config_, documents_;
#endif
};

}  // namespace morvane::testing
