/*
 * Tests the preset bar's pieces and the bar itself: shortening text to a width, caching shortened
 * text and disk reads, the rules that open and close its two popups, and a PresetBar driven
 * against a fake host with presets written into a fake home folder. The fixture connects a
 * host-state slot to a FakeHost and gives the bar a FakeClock, so time moves only when a test adds
 * to it. Commands the bar starts run in the background: tests call wait_for_commands before
 * reading host state or the name, and check running() for 0 where a click must start nothing.
 */
#include "ui/preset_bar/preset_bar.hpp"

#include "preset/metadata.hpp"
#include "support/dialog_capture.hpp"
#include "ui/fake_host.hpp"
#include "ui/scripted_dialogs.hpp"

#include <gtest/gtest.h>

namespace morvane::ui {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::FakeHost;

// Ten points per character (UTF-8 aware): the bar's font without a font.
float ten_per_character(std::string_view text) {
  // Adds 10 for every byte that is not a UTF-8 continuation byte, so a two-byte character adds 10,
  // not 20.
  float width = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) width += 10;
  return width;
}

// The returned Clock reads now through this pointer, so the FakeClock must outlive whatever holds
// it; the fixture declares time before bar for that reason.
struct FakeClock {
  std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
  Clock clock() {
    return [this] { return now; };
  }
};

TEST(ShortenToWidth, CutsWholeCharactersAndAppendsDots) {
  struct Case {
    const char* text;
    float width;
    const char* shown;
  } cases[] = {
      {"Pad", 30, "Pad"},
      {"Warm Pad", 80, "Warm Pad"},
      {"Warm Pad", 79, "Warm..."},
      {"Kl\xC3\xA4nge!", 60, "Kl\xC3\xA4..."},  // the two-byte a-umlaut stays whole
      {"Kl\xC3\xA4nge!", 59, "Kl..."},
      {"Long", 25, "..."},
      {"", 0, ""},
  };
  // At ten per character, "Warm..." is 70 and fits 79, while "Warm ..." would be 80. "..." is
  // returned even though its 30 exceeds a width of 25, and the a-umlaut case keeps three
  // characters plus dots (60) only when the width is 60.
  for (const auto& c : cases) EXPECT_EQ(shorten_to_width(c.text, c.width, ten_per_character), c.shown) << c.text;
}

// The first get measures several candidates. Repeating the same text and width measures nothing,
// and each later change of text or width costs exactly one measurement here because both texts fit
// whole: 180 of 220 and 50 of 100.
TEST(ShortenToWidth, ResultsAreKeptUntilTheTextOrWidthChanges) {
  int measured = 0;
  TextWidth counting = [&](std::string_view t) {
    ++measured;
    return ten_per_character(t);
  };
  ShortenCache cache;
  EXPECT_EQ(cache.get("A long preset name", 100, counting), "A long ...");
  const int first = measured;
  EXPECT_GT(first, 1);
  for (int frame = 0; frame < 10; ++frame) EXPECT_EQ(cache.get("A long preset name", 100, counting), "A long ...");
  EXPECT_EQ(measured, first);
  EXPECT_EQ(cache.get("A long preset name", 220, counting), "A long preset name");
  EXPECT_EQ(cache.get("Other", 100, counting), "Other");
  EXPECT_EQ(measured, first + 2);
}

// A read is reused for less than 500 ms: 499 ms later value 1 comes back, and at 500 ms read 2
// happens. A new key, invalidate() and close() each make the next get read; after close(), the get
// that follows is cached again.
TEST(DiskLook, ReadWhenOpenedThenAtMostEvery500msOrWhenTheKeyChangesOrAnOperationEnded) {
  FakeClock time;
  DiskLookCache<std::string, int> cache(time.clock());
  int reads = 0;
  auto read = [&](const std::string&) { return ++reads; };
  EXPECT_EQ(cache.get("a", read), 1);
  time.now += 499ms;
  EXPECT_EQ(cache.get("a", read), 1);
  time.now += 1ms;
  EXPECT_EQ(cache.get("a", read), 2);
  EXPECT_EQ(cache.get("b", read), 3);
  cache.invalidate();
  EXPECT_EQ(cache.get("b", read), 4);
  cache.close();
  EXPECT_EQ(cache.get("b", read), 5);
  EXPECT_EQ(cache.get("b", read), 5);
}

// The PopupClicks flags in order: the first toggles List, the second toggles More, the third is
// any other click and the fourth is Escape. Either of the last two closes whatever is open, and no
// click leaves the state as it was.
TEST(PresetPopups, ButtonsToggleAndEveryOtherClickOrEscapeCloses) {
  struct Case {
    PresetPopup before;
    PopupClicks clicks;
    PresetPopup after;
  } cases[] = {
      {PresetPopup::None, {true, false, false, false}, PresetPopup::List},
      {PresetPopup::List, {true, false, false, false}, PresetPopup::None},
      {PresetPopup::List, {false, true, false, false}, PresetPopup::More},  // opening the menu closes the list
      {PresetPopup::More, {false, true, false, false}, PresetPopup::None},
      {PresetPopup::More, {false, false, true, false}, PresetPopup::None},
      {PresetPopup::List, {false, false, false, true}, PresetPopup::None},
      {PresetPopup::More, {}, PresetPopup::More},
  };
  for (const auto& c : cases) {
    PresetPopup open = c.before;
    update_popups(open, c.clicks);
    EXPECT_EQ(open, c.after);
  }
}

// Members start in declaration order, which this fixture needs: folder comes from home,
// connected() uses host, and bar takes context and time's clock. The constructor body runs after
// all of them, so the folder is created only after bar is built.
class PresetBarTest : public ::testing::Test {
 protected:
  PresetBarTest() { fs::create_directories(folder); }
  // Makes a fresh slot and an empty current-preset field, then points the slot at the fake host; a
  // failed connection is recorded but does not stop the test.
  PresetContext connected() {
    PresetContext c{new_host_state_slot(), std::make_shared<PersistedField>()};
    EXPECT_TRUE(set_host_state_handle(*c.slot, host));
    return c;
  }
  // Presets differ by their Amp, so the host's Amp tells which one loaded.
  void write_preset(const std::string& name, float amp) {
    HostState preset = testing::framework_like_state();
    preset.params["amp"] = amp;
    ASSERT_TRUE(preset::write_preset_file(folder / name, preset, {}));
  }
  float host_amp() { return std::get<float>(host->state().params.at("amp")); }
  std::vector<std::string> listed() {
    std::vector<std::string> names;
    for (const auto& row : bar.preset_list().presets) names.push_back(row.text);
    return names;
  }
  // Relies on Revert Save being the last More row, as the menu test checks.
  PresetRow revert_row() { return bar.more_menu().back(); }

  testing::FakeHome home;
  fs::path folder = home.presets();
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
  PresetContext context = connected();
  FakeClock time;
  PresetBar bar{context, new_grain_params(), time.clock()};
  testing::DialogCapture dialogs;
  testing::ScriptedDialogs files;
};

TEST_F(PresetBarTest, WithoutACurrentPresetTheListMarksInitPatchAndClickingItDoesNothing) {
  EXPECT_EQ(bar.name_text(), "Init Patch");
  write_preset("b.mvp", 0.2f);
  write_preset("A.mvp", 0.1f);
  auto view = bar.preset_list();
  ASSERT_EQ(view.top.size(), 2u);
  EXPECT_EQ(view.top[0].text, "Init Patch");
  EXPECT_TRUE(view.top[0].selected);
  EXPECT_EQ(view.top[1].text, "Load From File...");
  // Names are listed without the .mvp extension and not in the order they were written: b was
  // written before A.
  EXPECT_EQ(listed(), (std::vector<std::string>{"A", "b"}));
  // Clicking the selected Init Patch row starts no command and makes no host call.
  bar.click(view.top[0]);
  EXPECT_EQ(bar.running(), 0u);
  EXPECT_TRUE(host->calls().empty());
  EXPECT_FALSE(revert_row().enabled);
}

TEST_F(PresetBarTest, AnEmptyFolderListsNothing) {
  EXPECT_TRUE(bar.preset_list().presets.empty());
  EXPECT_STREQ(no_presets_text, "No presets in folder");
}

TEST_F(PresetBarTest, TheFolderIsReadWhenTheListOpensThenAtMostEvery500ms) {
  write_preset("A.mvp", 0.1f);
  bar.begin_frame(PresetPopup::List);
  EXPECT_EQ(listed().size(), 1u);
  write_preset("B.mvp", 0.2f);
  time.now += 100ms;
  bar.begin_frame(PresetPopup::List);
  EXPECT_EQ(listed().size(), 1u);  // not read on this frame
  time.now += 400ms;
  bar.begin_frame(PresetPopup::List);
  EXPECT_EQ(listed().size(), 2u);
  write_preset("C.mvp", 0.3f);
  bar.begin_frame(PresetPopup::None);  // closed, then opened again: read at once
  bar.begin_frame(PresetPopup::List);
  EXPECT_EQ(listed().size(), 3u);
}

TEST_F(PresetBarTest, ArrowsStepThroughTheFolderWithWrapAround) {
  write_preset("A.mvp", 0.1f);
  write_preset("B.mvp", 0.2f);
  write_preset("C.mvp", 0.3f);
  struct Step {
    int direction;
    float amp;
    const char* name;
  } steps[] = {{+1, 0.1f, "A"}, {-1, 0.3f, "C"}, {+1, 0.1f, "A"}, {+1, 0.2f, "B"}, {-1, 0.1f, "A"}};
  for (const auto& s : steps) {
    // Without a current preset, +1 picks the first file; -1 from A wraps to C, and +1 from C wraps
    // back to A.
    bar.step(s.direction);
    bar.wait_for_commands();
    EXPECT_EQ(host_amp(), s.amp);
    EXPECT_EQ(bar.name_text(), s.name);
  }
  set_current_preset(context.current, std::string());
  bar.step(-1);  // no current preset: previous is the last
  bar.wait_for_commands();
  EXPECT_EQ(bar.name_text(), "C");
}

TEST_F(PresetBarTest, ClickingTheCurrentPresetDoesNotReloadIt) {
  write_preset("A.mvp", 0.1f);
  write_preset("B.mvp", 0.2f);
  set_current_preset(context.current, folder / "A.mvp");
  auto rows = bar.preset_list().presets;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].selected);
  EXPECT_FALSE(rows[1].selected);
  // Clicking the selected row again must not start a load.
  bar.click(rows[0]);
  EXPECT_EQ(bar.running(), 0u);
  bar.click(rows[1]);
  bar.wait_for_commands();
  EXPECT_EQ(host_amp(), 0.2f);
  EXPECT_EQ(bar.name_text(), "B");
}

TEST_F(PresetBarTest, RevertSaveIsEnabledOnceASaveHasMadeTheBackup) {
  write_preset("Pad.mvp", 0.1f);
  set_current_preset(context.current, folder / "Pad.mvp");
  bar.begin_frame(PresetPopup::More);
  EXPECT_FALSE(revert_row().enabled);
  EXPECT_EQ(revert_row().hover, "Swap the preset file with its pre-save backup");
  // Saving over Pad.mvp copies its earlier bytes, with amp 0.1, to Pad.mvp.bak; the revert click
  // swaps them back and loads that 0.1 into the host.
  bar.save();
  bar.wait_for_commands();
  bar.begin_frame(PresetPopup::More);  // the finished save is noticed: looked at anew
  EXPECT_TRUE(revert_row().enabled);
  EXPECT_TRUE(fs::exists(folder / "Pad.mvp.bak"));

  bar.click(revert_row());
  bar.wait_for_commands();
  EXPECT_EQ(host_amp(), 0.1f);
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(PresetBarTest, TheMoreMenuRowsAndTheirCommands) {
  auto rows = bar.more_menu();
  std::vector<std::string> texts;
  for (const auto& r : rows) texts.push_back(r.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Load From File...", "Save", "Save As...", "Revert Save"}));
  // Scripts the next file dialog to be cancelled, so the Save As that follows writes nothing.
  files.cancel();
  bar.click(rows[1]);  // Save without a current preset asks for a name
  bar.wait_for_commands();
  ASSERT_EQ(files.requests().size(), 1u);
  EXPECT_EQ(files.requests()[0].default_name, "untitled.mvp");
  EXPECT_EQ(files.requests()[0].start_folder, folder);
}

}  // namespace
}  // namespace morvane::ui
