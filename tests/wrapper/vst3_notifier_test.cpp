// VST3: a state the editor sets on a worker thread is announced to the host
// only from the UI thread, when the editor's timer polls.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/wrapper/vst3_component.hpp"

namespace morvane::wrapper {
namespace {

class CountingHandler final : public vst3::IComponentHandler {
 public:
  vst3::tresult queryInterface(const vst3::TUID, void** obj) override {
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  vst3::tresult beginEdit(vst3::ParamID) override { return vst3::kResultOk; }
  vst3::tresult performEdit(vst3::ParamID, vst3::ParamValue) override { return vst3::kResultOk; }
  vst3::tresult endEdit(vst3::ParamID) override { return vst3::kResultOk; }
  vst3::tresult restartComponent(std::int32_t flags) override {
    calls.push_back({std::this_thread::get_id(), flags});
    return vst3::kResultOk;
  }
  std::vector<std::pair<std::thread::id, std::int32_t>> calls;
};

TEST(Vst3Notifier, AWorkerThreadOnlyMarksAndTheUiThreadAnnouncesOnce) {
  CountingHandler handler;
  Vst3EditNotifier notifier;
  notifier.set_handler(&handler);
  std::thread worker([&] {
    notifier.values_changed();
    notifier.values_changed();
  });
  worker.join();
  EXPECT_TRUE(handler.calls.empty());
  notifier.deliver_pending();
  notifier.deliver_pending();
  ASSERT_EQ(handler.calls.size(), 1u);
  EXPECT_EQ(handler.calls[0].first, std::this_thread::get_id());
  EXPECT_EQ(handler.calls[0].second, vst3::IComponentHandler::kParamValuesChanged);
  // The host's own loads announce at once and cover what was marked.
  notifier.values_changed();
  notifier.host_load_applied(true, true);
  notifier.announce_loaded();
  notifier.deliver_pending();
  EXPECT_EQ(handler.calls.size(), 2u);
}

// The interfaces as a host's SDK declares them: the same vtables under
// other names, so the host's objects carry type information of their own.
namespace host_sdk {
class FUnknown {
 public:
  virtual vst3::tresult queryInterface(const vst3::TUID, void**) = 0;
  virtual std::uint32_t addRef() = 0;
  virtual std::uint32_t release() = 0;
};
class IComponentHandler : public FUnknown {
 public:
  virtual vst3::tresult beginEdit(vst3::ParamID) = 0;
  virtual vst3::tresult performEdit(vst3::ParamID, vst3::ParamValue) = 0;
  virtual vst3::tresult endEdit(vst3::ParamID) = 0;
  virtual vst3::tresult restartComponent(std::int32_t) = 0;
};
class RecordingHandler final : public IComponentHandler {
 public:
  vst3::tresult queryInterface(const vst3::TUID, void** obj) override {
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  vst3::tresult beginEdit(vst3::ParamID id) override { return record("begin", id); }
  vst3::tresult performEdit(vst3::ParamID id, vst3::ParamValue) override { return record("perform", id); }
  vst3::tresult endEdit(vst3::ParamID id) override { return record("end", id); }
  vst3::tresult restartComponent(std::int32_t flags) override { return record("restart", flags); }
  std::vector<std::string> calls;

 private:
  vst3::tresult record(const char* what, std::int64_t value) {
    calls.push_back(std::string(what) + " " + std::to_string(value));
    return vst3::kResultOk;
  }
};
}  // namespace host_sdk

// The sanitizing build checks dynamic types: a host's handler must still be
// reached by every call (none stops the module).
TEST(Vst3Notifier, AHandlerOfAHostsOwnDeclarationsIsCalled) {
  host_sdk::RecordingHandler handler;
  auto* slot = reinterpret_cast<vst3::IComponentHandler*>(static_cast<host_sdk::IComponentHandler*>(&handler));
  Vst3EditNotifier notifier;
  notifier.set_handler(slot);
  notifier.begin_edit(0, 7);
  notifier.perform_edit(0, 7, 0.5);
  notifier.end_edit(0, 7);
  notifier.announce_loaded();
  EXPECT_EQ(handler.calls, (std::vector<std::string>{"begin 7", "perform 7", "end 7",
                                                     "restart " + std::to_string(vst3::IComponentHandler::kParamValuesChanged)}));
}

}  // namespace
}  // namespace morvane::wrapper
