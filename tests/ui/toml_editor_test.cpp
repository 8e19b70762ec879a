/*
 * Tests the TOML colouring, the quant editor window and the quant file row. `pieces` turns
 * `toml_sections` output into text and class pairs and checks that the sections cover the text in
 * order, so each colouring case compares one whole split of the text. `QuantWindowTest` binds a
 * `FakeHost` into a host state slot. `open_now` then drives a window in the order it needs: open,
 * wait on `opening`, poll, and only then read `editor`. The save tests call `act_on_quant_action`,
 * wait on `saving` and poll. `ScriptedDialogs` answers file pickers and `DialogCapture` records
 * the message boxes shown.
 */
#include "ui/toml_editor/quant_editor.hpp"
#include "ui/toml_editor/quant_file_row.hpp"
#include "ui/toml_editor/quant_text_loading.hpp"
#include "ui/toml_editor/toml_layout.hpp"

#include "platform/file_permissions.hpp"
#include "support/dialog_capture.hpp"
#include "support/temp_folder.hpp"
#include "ui/fake_host.hpp"
#include "ui/gated_host.hpp"
#include "ui/scripted_dialogs.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvane::ui {
namespace {
namespace fs = std::filesystem;
using testing::DialogCapture;
using testing::FakeHost;
using testing::GatedHost;
using testing::ScriptedDialogs;
using testing::TempFolder;
using testing::read_bytes;
using testing::write_bytes;

using K = TomlClass;
using Pieces = std::vector<std::pair<std::string, TomlClass>>;

// Each section's begin must equal the previous section's end, so a gap, an overlap or a reordering
// fails here before the class comparison runs. Empty text gives an empty vector.
Pieces pieces(std::string_view text) {
  Pieces out;
  std::size_t at = 0;
  for (const auto& s : toml_sections(text)) {
    EXPECT_EQ(s.begin, at) << "sections must cover the text in order";
    at = s.end;
    out.emplace_back(std::string(text.substr(s.begin, s.end - s.begin)), s.kind);
  }
  // Catches a tail of the text that no section covers.
  EXPECT_EQ(at, text.size());
  return out;
}

// The key section keeps its trailing blank ("custom1 ") and the "= " after it is plain. Each comma
// and the blank after it are separate plain sections. Signed and decimal numbers such as "-3" and
// "7.5" are each one Number section.
TEST(TomlColouring, AValueLineSplitsIntoKeyBracketsNumbersAndPunctuation) {
  EXPECT_EQ(pieces("custom1 = [0, -3, 7.5]\n"),
            (Pieces{{"custom1 ", K::Key},
                    {"= ", K::Plain},
                    {"[", K::Bracket},
                    {"0", K::Number},
                    {",", K::Plain},
                    {" ", K::Plain},
                    {"-3", K::Number},
                    {",", K::Plain},
                    {" ", K::Plain},
                    {"7.5", K::Number},
                    {"]", K::Bracket},
                    {"\n", K::LineBreak}}));
}

// A line whose first non-blank is # is one Comment section, leading blanks included. A # after a
// value is not a comment: it and the rest of the line are plain. A table header is plain. An empty
// line still yields an empty Plain section before its break, and "=x" yields an empty Key. Only
// the first = splits off a key.
TEST(TomlColouring, CommentsPlainLinesAndEdges) {
  const std::pair<std::string, Pieces> cases[] = {
      {"  # word", {{"  # word", K::Comment}}},
      {"\t#x\n", {{"\t#x", K::Comment}, {"\n", K::LineBreak}}},
      {"a = 1 #b",
       {{"a ", K::Key}, {"= ", K::Plain}, {"1", K::Number}, {" ", K::Plain}, {"#", K::Plain}, {"b", K::Plain}}},
      {"[table]\n", {{"[table]", K::Plain}, {"\n", K::LineBreak}}},
      {"\n", {{"", K::Plain}, {"\n", K::LineBreak}}},
      {"=x", {{"", K::Key}, {"=", K::Plain}, {"x", K::Plain}}},
      {"a =\t1", {{"a ", K::Key}, {"=", K::Plain}, {"\t", K::Plain}, {"1", K::Number}}},  // a tab is no blank
      {"k = 'x-1'", {{"k ", K::Key}, {"= ", K::Plain}, {"'", K::Plain}, {"x", K::Plain}, {"-1", K::Number}, {"'", K::Plain}}},
      {"a = b = 2", {{"a ", K::Key}, {"= ", K::Plain}, {"b", K::Plain}, {" ", K::Plain}, {"=", K::Plain},
                     {" ", K::Plain}, {"2", K::Number}}},
  };
  // The streamed text names the case that failed.
  for (const auto& [text, expected] : cases) EXPECT_EQ(pieces(text), expected) << text;
  // Empty input gives no sections at all, unlike "\n", which gives an empty Plain section before
  // its break.
  EXPECT_TRUE(toml_sections("").empty());
}

// Each "\r\n" is one LineBreak section, and an empty line between two of them is an empty Plain
// section. A final "\r" with no "\n" after it stays part of the line text.
TEST(TomlColouring, CarriageReturnLineFeedIsOneLineBreak) {
  EXPECT_EQ(pieces("# c\r\nk = [1]\r\n\r\nend\r"),
            (Pieces{{"# c", K::Comment},
                    {"\r\n", K::LineBreak},
                    {"k ", K::Key},
                    {"= ", K::Plain},
                    {"[", K::Bracket},
                    {"1", K::Number},
                    {"]", K::Bracket},
                    {"\r\n", K::LineBreak},
                    {"", K::Plain},
                    {"\r\n", K::LineBreak},
                    {"end\r", K::Plain}}));  // the last line keeps its carriage return
  // In "a\r\r\n" only the last "\r" pairs with the "\n". The first "\r" stays in the line.
  EXPECT_EQ(pieces("a\r\r\n"), (Pieces{{"a\r", K::Plain}, {"\r\n", K::LineBreak}}));
}

// Multibyte characters each come out as one whole section, never as parts of a character.
TEST(TomlColouring, Utf8CharactersAreNeverSplit) {
  EXPECT_EQ(pieces("nöte = \"ü€😀\" # ß\n"),
            (Pieces{{"nöte ", K::Key},
                    {"= ", K::Plain},
                    {"\"", K::Plain},
                    {"ü", K::Plain},
                    {"€", K::Plain},
                    {"😀", K::Plain},
                    {"\"", K::Plain},
                    {" ", K::Plain},
                    {"#", K::Plain},
                    {" ", K::Plain},
                    {"ß", K::Plain},
                    {"\n", K::LineBreak}}));
  // A stray byte is one section of its own and the walk goes on.
  EXPECT_EQ(pieces("k = \xC3\xFF" "1"),
            (Pieces{{"k ", K::Key}, {"= ", K::Plain}, {"\xC3", K::Plain}, {"\xFF", K::Plain}, {"1", K::Number}}));
}

// Comment and Bracket share one colour.
TEST(TomlColouring, ColoursOfEachClass) {
  EXPECT_EQ(toml_colour(K::Comment), (Color32{168, 153, 132}));
  EXPECT_EQ(toml_colour(K::Key), (Color32{231, 138, 78}));
  EXPECT_EQ(toml_colour(K::Plain), (Color32{211, 198, 170}));
  EXPECT_EQ(toml_colour(K::Bracket), (Color32{168, 153, 132}));
  EXPECT_EQ(toml_colour(K::Number), (Color32{125, 174, 163}));
  EXPECT_EQ(toml_colour(K::LineBreak), (Color32{160, 160, 160}));
  // The template holds exactly three comment sections.
  auto template_pieces = pieces(kQuantTemplate);
  EXPECT_EQ(std::count_if(template_pieces.begin(), template_pieces.end(),
                          [](const auto& p) { return p.second == K::Comment; }),
            3);
}

// Each test gets a fresh temp folder, slot and host. The constructor binds the host into the slot
// and fails the test if the binding is refused.
class QuantWindowTest : public ::testing::Test {
 protected:
  QuantWindowTest() { EXPECT_TRUE(set_host_state_handle(*slot, host)); }
  // Sets the qntcst field to the path as JSON string text. It edits a copy of the host state and
  // then writes the copy back with `set`.
  void set_qntcst(const std::string& path) {
    auto state = host->state();
    state.fields["qntcst"] = json_string_text(path);
    host->set(state);
  }
  // Uses a fresh window each call. After the wait, the poll moves the loaded result into `editor`,
  // and a copy of it is returned before the window goes away.
  std::optional<QuantEditor> open_now() {
    QuantWindow window;
    open_quant_window(window, slot);
    window.opening.wait();
    poll_quant_window(window);
    return window.editor;
  }

  TempFolder dir;
  HostStateSlotHandle slot = new_host_state_slot();
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
  // The next file dialog is cancelled or answered through `cancel` and `choose`.
  ScriptedDialogs files;
  // `shown()` lists each message box in order, with its title and text.
  DialogCapture dialogs;
};

TEST_F(QuantWindowTest, TheTemplateShowsWhenThereIsNoFileToShow) {
  // The template's size and line count are fixed, so any change to its text shows up here.
  EXPECT_EQ(kQuantTemplate.size(), 582u);
  EXPECT_EQ(std::count(kQuantTemplate.begin(), kQuantTemplate.end(), '\n'), 12);
  // With no qntcst set, the editor holds the template and no path.
  EXPECT_EQ(open_now(), (QuantEditor{std::string(kQuantTemplate), std::nullopt}));
  // A path of only blanks counts as no path.
  set_qntcst(" \t");
  EXPECT_EQ(open_now(), (QuantEditor{std::string(kQuantTemplate), std::nullopt}));

  auto missing = dir / "new.toml";
  // The trailing blank is trimmed. A missing file still gives the template, but the editor keeps
  // the path, so a save goes there.
  set_qntcst(missing.string() + " ");  // the file activation would read
  EXPECT_EQ(open_now(), (QuantEditor{std::string(kQuantTemplate), missing}));

  auto existing = dir / "jazz.toml";
  write_bytes(existing, "custom1 = [0]\r\n");
  set_qntcst(existing.string());
  // An existing file is read byte for byte, "\r\n" included.
  EXPECT_EQ(open_now(), (QuantEditor{"custom1 = [0]\r\n", existing}));

  // A slot with no host bound also opens the template. None of the openings in this test show a
  // dialog.
  auto no_host = new_host_state_slot();
  QuantWindow window;
  open_quant_window(window, no_host);
  window.opening.wait();
  poll_quant_window(window);
  EXPECT_EQ(window.editor, (QuantEditor{std::string(kQuantTemplate), std::nullopt}));
  EXPECT_TRUE(dialogs.shown().empty());
}

// Covers invalid UTF-8, a file over the size limit, a directory, a named pipe and an unreadable
// file. Each must leave the editor's "mine" in place, show one "Load TOML Failed" dialog naming
// the path and the reason, and leave the file's bytes alone.
TEST_F(QuantWindowTest, AFileThatExistsButCannotBeReadIsNeverReplacedByTheTemplate) {
  write_bytes(dir / "latin1.toml", "custom1 = [0] # \xE9t\xE9\n");
  write_bytes(dir / "huge.toml", std::string(kQuantFileLimit + 1, '#'));
  write_bytes(dir / "limit.toml", std::string(kQuantFileLimit, '#'));
  fs::create_directory(dir / "folder.toml");
  // The pipe is not a regular file, so it exercises the same reason as the directory. The case
  // list depends on it, so a failed mkfifo stops the test.
  ASSERT_EQ(mkfifo((dir / "pipe.toml").c_str(), 0600), 0);
  std::vector<std::pair<std::string, std::string>> broken = {
      {"latin1.toml", "stream did not contain valid UTF-8"},
      {"huge.toml", "larger than 1 MiB"},
      {"folder.toml", "not a regular file"},
      {"pipe.toml", "not a regular file"},
  };
  // The locked case is added only when `file_permissions_apply()` reports true, since otherwise
  // the read could succeed.
  if (platform::file_permissions_apply()) {
    write_bytes(dir / "locked.toml", "custom1 = [0]\n");
    fs::permissions(dir / "locked.toml", fs::perms::none);
    broken.push_back({"locked.toml", "Permission denied"});
  }
  for (const auto& [name, reason] : broken) {
    auto path = dir / name;
    // Only regular files are read for the snapshot, so the directory and the pipe get an empty
    // string and are never opened here.
    auto before = fs::is_regular_file(path) ? read_bytes(path) : "";
    set_qntcst(path.string());
    QuantWindow window;
    window.editor = QuantEditor{"mine", std::nullopt};
    open_quant_window(window, slot);
    window.opening.wait();
    poll_quant_window(window);
    EXPECT_EQ(window.editor, (QuantEditor{"mine", std::nullopt})) << name;  // nothing replaced, nothing opened
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().title, "Load TOML Failed");
    EXPECT_NE(dialogs.shown().back().text.find(path.string()), std::string::npos) << name;
    EXPECT_NE(dialogs.shown().back().text.find(reason), std::string::npos) << dialogs.shown().back().text;
    // The locked file is skipped because its bytes cannot be read back.
    if (fs::is_regular_file(path) && name != "locked.toml") {
      EXPECT_EQ(read_bytes(path), before);
    }
  }
  // Exactly one dialog per broken file, so no failure was reported twice or missed.
  EXPECT_EQ(dialogs.shown().size(), broken.size());
  // A file of exactly `kQuantFileLimit` bytes loads, so the limit is inclusive: one byte more
  // fails, as huge.toml shows.
  set_qntcst((dir / "limit.toml").string());
  auto at_limit = open_now();
  ASSERT_TRUE(at_limit);
  EXPECT_EQ(at_limit->text.size(), kQuantFileLimit);
}

// `GatedHost` holds every caller until `open()`. Both row clicks must return while it is held, and
// the editor appears only once the gate opens and the window is polled.
TEST_F(QuantWindowTest, TheWindowOpensWithoutWaitingForTheHost) {
  auto gated = std::make_shared<GatedHost>();
  ASSERT_TRUE(set_host_state_handle(*slot, gated));
  QuantWindow window;
  quant_row_clicked(QuantRowButton::Edit, window, slot);
  // Waits until the opening work has reached the host, so the empty editor after the poll is not
  // just a lost race.
  gated->wait_for_callers(1);
  poll_quant_window(window);
  EXPECT_FALSE(window.editor);
  quant_row_clicked(QuantRowButton::Refresh, window, slot);  // returns while the host is held up too
  gated->open();
  window.opening.wait();
  poll_quant_window(window);
  EXPECT_TRUE(window.editor);
}

// With the first flag false, or the fourth flag true, the result is Close whatever the text. With
// the first and third flags set, the second flag picks Save (carrying the text and the editor's
// path) over SaveAs. With only the first flag set, a changed text gives Edited and the same text
// gives Keep.
TEST(QuantEditorAction, FollowsTheButtonOrderThenTheText) {
  const QuantEditor editor{"a = 1\n", fs::path("/q.toml")};
  auto action = [&](QuantWindowReport r) { return quant_editor_action(editor, r); };
  EXPECT_TRUE(std::holds_alternative<QuantClose>(action({true, true, true, true, "x"})));
  EXPECT_TRUE(std::holds_alternative<QuantClose>(action({false, false, false, false, "a = 1\n"})));
  auto save = action({true, true, true, false, "a = 2\n"});
  ASSERT_TRUE(std::holds_alternative<QuantSave>(save));
  EXPECT_EQ(std::get<QuantSave>(save).text, "a = 2\n");
  EXPECT_EQ(std::get<QuantSave>(save).path, fs::path("/q.toml"));
  EXPECT_TRUE(std::holds_alternative<QuantSaveAs>(action({true, false, true, false, "a = 1\n"})));
  auto edited = action({true, false, false, false, "a = 12\n"});
  ASSERT_TRUE(std::holds_alternative<QuantEdited>(edited));
  EXPECT_EQ(std::get<QuantEdited>(edited).text, "a = 12\n");
  EXPECT_TRUE(std::holds_alternative<QuantKeep>(action({true, false, false, false, "a = 1\n"})));
}

TEST_F(QuantWindowTest, TheWindowClosesOnlyWhenTheSaveSucceeded) {
  auto path = dir / "q.toml";
  write_bytes(path, "old = 1\n");
  QuantWindow window;
  window.editor = QuantEditor{"old = 1\n", path};
  auto settle = [&] {
    window.saving.wait();
    poll_quant_window(window);
  };

  // A syntax error: nothing starts, the window keeps the edit.
  act_on_quant_action(window, QuantSave{path, "custom1 = [0, 1\n"}, slot);
  EXPECT_FALSE(quant_window_busy(window));
  ASSERT_TRUE(window.editor);
  EXPECT_EQ(window.editor->text, "custom1 = [0, 1\n");
  EXPECT_EQ(dialogs.shown().back().title, "TOML Syntax Error");
  EXPECT_EQ(read_bytes(path), "old = 1\n");

  // A failed write keeps the window and its text.
  auto lost = dir / "gone" / "q.toml";
  window.editor->path = lost;
  act_on_quant_action(window, QuantSave{lost, "custom1 = [2]\n"}, slot);
  settle();
  ASSERT_TRUE(window.editor);
  EXPECT_EQ(window.editor->text, "custom1 = [2]\n");
  EXPECT_EQ(dialogs.shown().back().title, "Save TOML Failed");

  // Save As cancelled: open; Save As done: closed.
  files.cancel();
  act_on_quant_action(window, QuantSaveAs{lost, "custom1 = [3]\n"}, slot);
  settle();
  ASSERT_TRUE(window.editor);
  EXPECT_EQ(window.editor->text, "custom1 = [3]\n");
  // Once a file is chosen, the text is written there and the window closes.
  files.choose({dir / "as.toml"});
  act_on_quant_action(window, QuantSaveAs{lost, "custom1 = [4]\n"}, slot);
  settle();
  EXPECT_FALSE(window.editor);
  EXPECT_EQ(read_bytes(dir / "as.toml"), "custom1 = [4]\n");

  // Save to the current file: closed once written.
  window.editor = QuantEditor{"x", path};
  act_on_quant_action(window, QuantSave{path, "custom1 = [5]\n"}, slot);
  settle();
  EXPECT_FALSE(window.editor);
  EXPECT_EQ(read_bytes(path), "custom1 = [5]\n");
}

// The dialog hook blocks on a shared future, so the save is still running when the close and the
// edit below arrive.
TEST_F(QuantWindowTest, SaveWithoutAFileAsksForOneAndStaysOpen) {
  QuantWindow window;
  window.editor = QuantEditor{std::string(kQuantTemplate), std::nullopt};
  std::promise<void> chosen;
  std::shared_future<void> answer = chosen.get_future().share();
  platform::set_file_dialog_hook([&](const platform::FileDialogRequest&) {
    answer.wait();
    return platform::FileDialogAnswer{{dir / "first.toml"}};
  });
  act_on_quant_action(window, QuantSave{std::nullopt, std::string(kQuantTemplate)}, slot);
  // The save has started and is waiting on the dialog.
  EXPECT_TRUE(quant_window_busy(window));
  // Clicks and edits while the save runs change nothing.
  act_on_quant_action(window, QuantClose{}, slot);
  act_on_quant_action(window, QuantEdited{std::nullopt, "typed"}, slot);
  // The close and the edit were dropped, not queued: the template text survives the poll.
  poll_quant_window(window);
  ASSERT_TRUE(window.editor);
  EXPECT_EQ(window.editor->text, kQuantTemplate);
  chosen.set_value();
  window.saving.wait();
  poll_quant_window(window);
  platform::set_file_dialog_hook(nullptr);
  EXPECT_FALSE(quant_window_busy(window));
  ASSERT_TRUE(window.editor);
  // Saving a file with no path writes to the chosen file but leaves the editor's path empty.
  EXPECT_FALSE(window.editor->path);  // fixed when the window opened
  EXPECT_EQ(read_bytes(dir / "first.toml"), kQuantTemplate);

  // With the save finished, edits and the close take effect again.
  act_on_quant_action(window, QuantEdited{std::nullopt, "typed"}, slot);
  EXPECT_EQ(window.editor->text, "typed");
  act_on_quant_action(window, QuantClose{}, slot);
  EXPECT_FALSE(window.editor);
}

// With no qntcst the label is "<empty>". Otherwise the label is the file name without folder or
// extension, so "/grids/jazz.toml" reads "jazz". A 30 glyph box gives a 20 glyph.
TEST(QuantFileRow, LabelAndIconLooks) {
  auto params = new_grain_params();
  EXPECT_EQ(quant_file_label(*params), "<empty>");
  params->qntcst->replace("/grids/jazz.toml");
  EXPECT_EQ(quant_file_label(*params), "jazz");
  EXPECT_EQ(icon_button_fill(true, true), (Color32{158, 153, 144, 180}));
  EXPECT_EQ(icon_button_fill(false, true), (Color32{250, 248, 242, 255}));
  EXPECT_EQ(icon_button_fill(false, false), (Color32{240, 235, 225, 255}));
  EXPECT_EQ(icon_glyph_size(30), 20);
  EXPECT_EQ(std::string(kQuantRowButtons[1].glyph), "\U0000F167");
}

}  // namespace
}  // namespace morvane::ui
