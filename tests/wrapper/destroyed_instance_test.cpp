// The editor's file threads outlive the instance: the host destroys it while
// a dialog is open or a preset load waits in the queue, and the thread goes
// on afterwards through the host-state handle it holds. Each operation runs
// over the real CLAP and VST3 wrappers and the editor's own thread code; the
// handle must then touch nothing of the gone instance (the sanitizer build
// stops at any read of it), fail as "not available" and show that as the
// operation's dialog says, and the thread must end.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_dialogs.hpp"
#include "support/dialog_capture.hpp"
#include "support/log_capture.hpp"
#include "support/temp_folder.hpp"
#include "ui/editor/handlers.hpp"
#include "ui/editor/preset_handlers.hpp"
#include "ui/fake_host.hpp"
#include "wrapper/fake_plugin.hpp"

namespace morvane::wrapper::testing {
namespace {

namespace fs = std::filesystem;
using morvane::testing::DialogCapture;
using morvane::testing::FakeHome;
using morvane::testing::LogCapture;
using morvane::testing::TempFolder;
using morvane::testing::write_bytes;

enum class Format { Clap, Vst3 };

// One instance of the fake plug-in as a host of the format holds it; the
// editor's copy of its host-state handle outlives it.
class HostedInstance {
 public:
  explicit HostedInstance(Format format) : format_(format) {
    if (format_ == Format::Clap) {
      clap_ = clap_factory()->create_plugin(clap_factory(), bare_clap_host(), "com.example.fake");
      if (clap_) clap_->init(clap_);
    } else {
      vst3_factory_ = vst3_new_factory(fake_definition());
      void* obj = nullptr;
      vst3_factory_->createInstance(fake_definition().identity.vst3_class_id, vst3::iid::IComponent.bytes, &obj);
      component_ = static_cast<vst3::IComponent*>(obj);
    }
    core = FakeCore::last();
    if (core) handle = core->handle;
  }
  ~HostedInstance() { destroy(); }
  HostedInstance(const HostedInstance&) = delete;
  HostedInstance& operator=(const HostedInstance&) = delete;

  // As the host does: the instance and everything it owns go.
  void destroy() {
    if (clap_) clap_->destroy(clap_);
    clap_ = nullptr;
    if (component_) component_->release();
    component_ = nullptr;
    if (vst3_factory_) vst3_factory_->release();
    vst3_factory_ = nullptr;
    core = nullptr;
  }

  FakeCore* core = nullptr;
  HostStateHandlePtr handle;

 private:
  Format format_;
  const clap_plugin_t* clap_ = nullptr;
  vst3::IPluginFactory* vst3_factory_ = nullptr;
  vst3::IComponent* component_ = nullptr;
};

// Holds the editor's thread where a user would keep it waiting (a file
// dialog left open, a load still decoding ahead in the queue) until the
// test lets it go on.
class Hold {
 public:
  // Blocks the calling thread until released.
  void wait_here() {
    std::unique_lock lock(mutex_);
    reached_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
  }
  void wait_until_reached() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return reached_; });
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool reached_ = false, released_ = false;
};

// Every file dialog waits on the hold, then gives `answer` (none: cancelled).
class HeldDialogs {
 public:
  HeldDialogs(Hold& hold, platform::FileDialogAnswer answer) {
    platform::set_file_dialog_hook([&hold, answer](const platform::FileDialogRequest&) {
      hold.wait_here();
      return answer;
    });
  }
  ~HeldDialogs() { platform::set_file_dialog_hook(nullptr); }
  HeldDialogs(const HeldDialogs&) = delete;
  HeldDialogs& operator=(const HeldDialogs&) = delete;
};

struct Editor {
  ui::PresetContext context;
  TempFolder dir;
  fs::path preset = dir.path() / "Pad.mvp";
};

struct Operation {
  const char* name;
  std::optional<fs::path> (*dialog_answer)(const Editor&);  // null: no dialog
  // Starts the operation; the future is ready once its thread has ended.
  std::shared_future<void> (*start)(Editor&, Hold&);
  std::vector<morvane::testing::ShownDialog> dialogs;  // then shown
  const char* warning;                                 // then logged, if any
};

std::optional<fs::path> cancel(const Editor&) { return std::nullopt; }
std::optional<fs::path> the_preset(const Editor& e) { return e.preset; }
std::optional<fs::path> a_new_preset(const Editor& e) { return e.dir.path() / "New.mvp"; }

const std::string kNotAvailable = ui::kHostNotAvailable;

const Operation kOperations[] = {
    {"a cancelled Load of the quantization file", cancel,
     [](Editor& e, Hold&) { return ui::spawn_load_quant_file(e.context.slot); }, {},
     "Failed to refresh TOML file: "},
    {"Load From File", the_preset, [](Editor& e, Hold&) { return ui::spawn_load_preset_dialog(e.context); },
     {{"Load Preset Failed", kNotAvailable}}, nullptr},
    {"Save As", a_new_preset, [](Editor& e, Hold&) { return ui::spawn_save_preset_as(e.context); },
     {{"Save Preset Failed", kNotAvailable}}, nullptr},
    {"a preset load queued behind a long one", nullptr,
     [](Editor& e, Hold& hold) {
       e.context.loads->submit(e.context.current, [&hold](std::optional<fs::path>&) { hold.wait_here(); }, "held job");
       return ui::spawn_load_preset(e.context, e.preset);
     },
     {{"Load Preset Failed", kNotAvailable}}, nullptr},
};

class HostStateHandleAfterDestroy : public ::testing::TestWithParam<Format> {};

TEST_P(HostStateHandleAfterDestroy, TheEditorsThreadsFailAsNotAvailableAndEnd) {
  FakeHome home;
  for (const Operation& op : kOperations) {
    SCOPED_TRACE(op.name);
    Editor editor;
    editor.context.slot = ui::new_host_state_slot();
    editor.context.current = std::make_shared<PersistedField>();
    write_bytes(editor.preset, R"({"name": "Pad", "version": "1.3.1", "params": {"amp": {"f32": 0.75}}})");
    DialogCapture dialogs;
    LogCapture log;
    Hold hold;
    std::optional<HeldDialogs> file_dialogs;
    if (op.dialog_answer) {
      auto answer = op.dialog_answer(editor);
      file_dialogs.emplace(hold, answer ? platform::FileDialogAnswer(std::vector{*answer}) : std::nullopt);
    }
    {
      HostedInstance instance(GetParam());
      ASSERT_NE(instance.core, nullptr);
      ASSERT_TRUE(ui::set_host_state_handle(*editor.context.slot, instance.handle));
      instance.handle.reset();  // the slot's copy is the editor's
      auto done = op.start(editor, hold);
      hold.wait_until_reached();
      instance.destroy();
      hold.release();
      done.wait();
    }
    // The queue's worker and the dialog threads have ended their work.
    editor.context.loads->submit(editor.context.current, [](std::optional<fs::path>&) {}, "empty job").wait();
    const auto shown = dialogs.shown();
    ASSERT_EQ(shown.size(), op.dialogs.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].title, op.dialogs[i].title);
      EXPECT_EQ(shown[i].text, op.dialogs[i].text);
    }
    if (op.warning) {
      EXPECT_TRUE(log.contains("morvane::ui::editor::handlers", op.warning + kNotAvailable));
    }
    EXPECT_FALSE(ui::current_preset(editor.context.current)) << "a failed command leaves the current preset";
    EXPECT_FALSE(fs::exists(editor.dir.path() / "New.mvp")) << "nothing is saved without the host's state";
    // Every later operation fails the same way, calling nothing.
    EXPECT_EQ(ui::reapply_host_state(*editor.context.slot).error(), kNotAvailable);
    EXPECT_EQ(ui::read_quant_file_path(*editor.context.slot).error(), kNotAvailable);
  }
}

INSTANTIATE_TEST_SUITE_P(HostStateHandle, HostStateHandleAfterDestroy, ::testing::Values(Format::Clap, Format::Vst3),
                         [](const auto& info) { return info.param == Format::Clap ? "clap" : "vst3"; });

}  // namespace
}  // namespace morvane::wrapper::testing
