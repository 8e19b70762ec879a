// The editor's file operations on paths that are no regular file or far too
// large: each fails at once with its own error dialog saying why, and no
// file is replaced. Every case runs in a child process, so one that blocks
// or keeps allocating fails instead of holding the test up.
#include "preset/metadata.hpp"
#include "support/child_process.hpp"
#include "support/dialog_capture.hpp"
#include "support/hostile_files.hpp"
#include "support/log_capture.hpp"
#include "ui/editor/handlers.hpp"
#include "ui/editor/preset_handlers.hpp"
#include "ui/fake_host.hpp"
#include "ui/file_pool/pool_dialogs.hpp"
#include "ui/scripted_dialogs.hpp"

#include <gtest/gtest.h>

namespace morvane::ui {
namespace {
namespace fs = std::filesystem;
using testing::DialogCapture;
using testing::FakeHost;
using testing::hostile_cases;
using testing::ScriptedDialogs;
using testing::text_from_child;

class HostileFiles : public ::testing::Test {
 protected:
  HostileFiles() {
    context.slot = new_host_state_slot();
    context.current = std::make_shared<PersistedField>();
    EXPECT_TRUE(set_host_state_handle(*context.slot, host));
  }
  // The last dialog as "title: text", and how many states reached the host.
  std::string outcome() const {
    auto shown = dialogs.shown();
    std::string text = shown.empty() ? "no dialog" : shown.back().title + ": " + shown.back().text;
    return text + " | " + std::to_string(host->restored().size()) + " restored";
  }
  // A hostile file of each kind, named `<kind><suffix>`.
  void make_all(const std::string& suffix) {
    for (const auto& hostile : hostile_cases()) testing::make_hostile(hostile.kind, dir / (hostile.name + suffix));
  }
  // What `body` leaves behind, run in a child process.
  std::string in_child(const std::function<void()>& body) {
    return text_from_child([&] {
      body();
      return outcome();
    }).value_or("hung or crashed");
  }

  testing::FakeHome home;
  testing::TempFolder dir;
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>(testing::framework_like_state());
  PresetContext context;
  DialogCapture dialogs;
  ScriptedDialogs files;
};

std::string reason_text(const testing::HostileCase& hostile) {
  return hostile.kind == testing::Hostile::SparseTwoGb ? "The file is larger than 64 MiB"
                                                       : "The file is not a regular file";
}

TEST_F(HostileFiles, LoadFromFileAndRevertReportWhyAndLoadNothing) {
  make_all(".mvp");
  for (const auto& hostile : hostile_cases()) {
    const auto path = dir / (std::string(hostile.name) + ".mvp");
    EXPECT_EQ(in_child([&] { spawn_load_preset(context, path).wait(); }),
              "Load Preset Failed: " + reason_text(hostile) + " | 0 restored")
        << hostile.name;
  }
  make_all(".mvp.bak");
  ASSERT_TRUE(preset::write_preset_file(dir / "Pad.mvp", testing::framework_like_state(), {}));
  for (const auto& hostile : hostile_cases()) {
    // The backup swapped in is what Revert loads.
    const auto path = dir / (std::string(hostile.name) + ".mvp");
    fs::remove_all(path);
    fs::copy_file(dir / "Pad.mvp", path);
    set_current_preset(context.current, path);
    EXPECT_EQ(in_child([&] { spawn_revert_preset(context).wait(); }),
              "Revert Failed: " + reason_text(hostile) + " | 0 restored")
        << hostile.name;
  }
}

TEST_F(HostileFiles, TheArrowsStepOverFilesThatCouldNotBeLoaded) {
  ASSERT_TRUE(preset::write_preset_file(dir / "A.mvp", testing::framework_like_state(), {}));
  make_all(".mvp");  // between A and Z in the listing's order
  ASSERT_TRUE(preset::write_preset_file(dir / "Z.mvp", testing::framework_like_state(), {}));
  set_current_preset(context.current, dir / "A.mvp");
  EXPECT_EQ(in_child([&] { spawn_step_preset(context, 1).wait(); }), "no dialog | 1 restored");
  set_current_preset(context.current, dir / "Z.mvp");
  EXPECT_EQ(in_child([&] { spawn_step_preset(context, -1).wait(); }), "no dialog | 1 restored");
}

TEST_F(HostileFiles, SavingOverOneFailsAtTheBackupAndKeepsIt) {
  make_all(".mvp");
  for (const auto& hostile : hostile_cases()) {
    const auto path = dir / (std::string(hostile.name) + ".mvp");
    // Chosen in the child: what it takes of the scripted answers stays there.
    EXPECT_EQ(in_child([&] {
                files.choose({path});
                spawn_save_preset_as(context).wait();
              }),
              "Save Preset Failed: Could not back up the existing preset: " + reason_text(hostile) + " | 0 restored")
        << hostile.name;
    EXPECT_EQ(fs::symlink_status(path).type(), testing::hostile_file_type(hostile.kind)) << hostile.name;
    EXPECT_FALSE(fs::exists(dir / (std::string(hostile.name) + ".mvp.bak"))) << hostile.name;
  }
}

TEST_F(HostileFiles, LoadPoolAndLoadTomlReportWhy) {
  make_all(".mvpool");
  make_all(".toml");
  for (const auto& hostile : hostile_cases()) {
    const std::string reason = hostile.kind == testing::Hostile::SparseTwoGb ? "The file is larger than 16 MiB"
                                                                            : "The file is not a regular file";
    EXPECT_EQ(in_child([&] {
                files.choose({dir / (std::string(hostile.name) + ".mvpool")});
                auto channel = make_pool_dialog_channel();
                load_pool_thread(std::move(channel.sender));
              }),
              "Load Pool Failed: " + reason + " | 0 restored")
        << hostile.name;

    const auto logged = text_from_child([&] {
      files.choose({dir / (std::string(hostile.name) + ".toml")});
      testing::LogCapture log;
      spawn_load_quant_file(context.slot).wait();
      const std::string toml_reason = hostile.kind == testing::Hostile::SparseTwoGb
                                          ? "The file is larger than 1 MiB"
                                          : "The file is not a regular file";
      return outcome() + (log.contains("morvane::ui::editor::handlers", "TOML file load failed: " + toml_reason)
                              ? " | logged"
                              : "");
    });
    EXPECT_EQ(logged,
              "Load TOML Failed: This loads pitch quantization grids (.toml files).\nTo load sounds, use the File "
              "Pool. | 0 restored | logged")
        << hostile.name;
  }
}

}  // namespace
}  // namespace morvane::ui
