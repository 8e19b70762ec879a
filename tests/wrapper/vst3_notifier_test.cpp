// VST3: a state the editor sets on a worker thread is announced to the host
// only from the UI thread, when the editor's timer polls.
#include <gtest/gtest.h>

#include <thread>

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
  vst3::IComponentHandler* slot = &handler;
  Vst3EditNotifier notifier(slot);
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
  notifier.announce_now();
  notifier.deliver_pending();
  EXPECT_EQ(handler.calls.size(), 2u);
}

}  // namespace
}  // namespace morvane::wrapper
