#pragma once
// A recording host for the wrapper tests: every call the plug-in makes into
// the host, with the thread it came on (CLAP's host and a VST3 component
// handler), a stream over given bytes, and the editor's state change made on
// a worker.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/thread_checks.hpp"
#include "wrapper/fake_plugin.hpp"

namespace morvane::wrapper::testing {

using namespace vst3;

// The host calls in order, each with the thread it came on.
class CallLog {
 public:
  void add(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.emplace_back(std::move(call), std::this_thread::get_id());
  }
  std::vector<std::pair<std::string, std::thread::id>> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(calls_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<std::string, std::thread::id>> calls_;
};

using Calls = std::vector<std::pair<std::string, std::thread::id>>;

// The editor's file operations: a state set and the notice of it, on a
// worker, whose id it gives.
inline std::thread::id editor_changes_state_on_a_worker(FakeCore& core, bool with_state) {
  std::thread::id worker;
  std::thread([&] {
    worker = std::this_thread::get_id();
    platform::mark_current_thread_as_worker();
    if (with_state) core.handle->set_state(core.handle->get_state());
    core.handle->state_modified();
  }).join();
  return worker;
}

// ---- CLAP ----

inline CallLog& clap_log() {
  static CallLog log;
  return log;
}

inline const clap_host_params_t kHostParams{
    [](const clap_host_t*, std::uint32_t) { clap_log().add("rescan"); },
    [](const clap_host_t*, clap_id, std::uint32_t) {},
    [](const clap_host_t*) {},
};
inline const clap_host_state_t kHostState{[](const clap_host_t*) { clap_log().add("mark_dirty"); }};

inline const clap_host_t* recording_clap_host() {
  static const clap_host_t host{
      kClapVersion, nullptr, "test", "test", "", "1",
      [](const clap_host_t*, const char* id) -> const void* {
        if (std::string_view(id) == kClapExtParams) return &kHostParams;
        if (std::string_view(id) == kClapExtState) return &kHostState;
        return nullptr;
      },
      nullptr, nullptr, [](const clap_host_t*) { clap_log().add("request_callback"); }};
  return &host;
}

inline std::int64_t read_braces(const clap_istream_t* s, void* buffer, std::uint64_t size) {
  auto* left = static_cast<std::string*>(s->ctx);
  const std::uint64_t n = std::min<std::uint64_t>(size, left->size());
  std::memcpy(buffer, left->data(), n);
  left->erase(0, n);
  return static_cast<std::int64_t>(n);
}

// ---- VST3 ----

class RecordingHandler final : public IComponentHandler, public IComponentHandler2 {
 public:
  explicit RecordingHandler(bool offers_dirty) : offers_dirty_(offers_dirty) {}
  tresult queryInterface(const TUID iid, void** obj) override {
    *obj = nullptr;
    if (iid::IComponentHandler2.equals(iid) && offers_dirty_) *obj = static_cast<IComponentHandler2*>(this);
    if (iid::IComponentHandler.equals(iid) || iid::FUnknown.equals(iid)) *obj = static_cast<IComponentHandler*>(this);
    return *obj ? kResultOk : kNoInterface;
  }
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  tresult beginEdit(ParamID id) override {
    log.add("beginEdit " + std::to_string(id));
    return kResultOk;
  }
  tresult performEdit(ParamID id, ParamValue value) override {
    log.add("performEdit " + std::to_string(id) + " " + std::to_string(value));
    return kResultOk;
  }
  tresult endEdit(ParamID id) override {
    log.add("endEdit " + std::to_string(id));
    return kResultOk;
  }
  tresult restartComponent(std::int32_t flags) override {
    log.add("restartComponent " + std::to_string(flags));
    return kResultOk;
  }
  tresult setDirty(TBool state) override {
    log.add("setDirty " + std::to_string(state));
    return kResultOk;
  }
  tresult requestOpenEditor(FIDString) override { return kResultOk; }
  tresult startGroupEdit() override { return kResultOk; }
  tresult finishGroupEdit() override { return kResultOk; }

  CallLog log;

 private:
  bool offers_dirty_;
};

// A handler counting the references held on it; a call that comes while
// none is held reached a handler the plug-in had let go.
class CountedHandler final : public IComponentHandler {
 public:
  tresult queryInterface(const TUID, void** obj) override {
    enter();
    *obj = nullptr;
    return kNoInterface;
  }
  std::uint32_t addRef() override { return static_cast<std::uint32_t>(++refs); }
  std::uint32_t release() override { return static_cast<std::uint32_t>(--refs); }
  tresult beginEdit(ParamID) override { return enter(), kResultOk; }
  tresult performEdit(ParamID, ParamValue) override { return enter(), kResultOk; }
  tresult endEdit(ParamID) override { return enter(), kResultOk; }
  tresult restartComponent(std::int32_t) override {
    enter();
    std::this_thread::yield();  // a while inside, for the other thread to let go
    return kResultOk;
  }
  std::atomic<int> refs{0};
  std::atomic<int> calls{0};
  std::atomic<int> calls_let_go{0};

 private:
  void enter() {
    ++calls;
    if (refs <= 0) ++calls_let_go;
  }
};

// A VST3 stream over given bytes.
class BytesStream final : public IBStream {
 public:
  explicit BytesStream(std::string bytes) : bytes_(std::move(bytes)) {}
  tresult queryInterface(const TUID, void**) override { return kNoInterface; }
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  tresult read(void* buffer, std::int32_t n, std::int32_t* got) override {
    const auto k = static_cast<std::int32_t>(std::min<std::size_t>(std::max(0, n), bytes_.size() - at_));
    std::memcpy(buffer, bytes_.data() + at_, static_cast<std::size_t>(k));
    at_ += static_cast<std::size_t>(k);
    if (got) *got = k;
    return kResultOk;
  }
  tresult write(void*, std::int32_t, std::int32_t*) override { return kResultFalse; }
  tresult seek(std::int64_t, std::int32_t, std::int64_t*) override { return kResultFalse; }
  tresult tell(std::int64_t*) override { return kResultFalse; }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
};

// A growing VST3 stream, for getState.
class WrittenStream final : public IBStream {
 public:
  tresult queryInterface(const TUID, void**) override { return kNoInterface; }
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  tresult read(void*, std::int32_t, std::int32_t*) override { return kResultFalse; }
  tresult write(void* buffer, std::int32_t n, std::int32_t* wrote) override {
    bytes.append(static_cast<const char*>(buffer), static_cast<std::size_t>(n));
    if (wrote) *wrote = n;
    return kResultOk;
  }
  tresult seek(std::int64_t, std::int32_t, std::int64_t*) override { return kResultFalse; }
  tresult tell(std::int64_t*) override { return kResultFalse; }
  std::string bytes;
};

// Init Patch's gestures waiting for the UI thread; `ran_on` is set where
// they run.
inline void init_patch_waits(FakeCore& core, std::thread::id& ran_on) {
  core.ui_work = [&core, &ran_on] {
    ran_on = std::this_thread::get_id();
    core.handle->begin_parameter_gesture("alpha");
    core.handle->set_parameter_normalized("alpha", 0.25f);
    core.handle->end_parameter_gesture("alpha");
  };
}

// What the checked build reports (platform::set_thread_violation_handler).
inline std::mutex violations_mutex;
inline std::vector<std::string> violations;
inline void record_violation(const std::string& message) {
  std::lock_guard lock(violations_mutex);
  violations.push_back(message);
}

}  // namespace morvane::wrapper::testing
