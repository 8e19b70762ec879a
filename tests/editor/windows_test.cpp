// The file-pool, Pitch Quantization and Settings windows as drawn, clicked
// at their places in the plug-in window.
#include <gtest/gtest.h>

#include "editor/headless.hpp"
#include "support/dialog_capture.hpp"
#include "ui/file_pool/pool_drawing.hpp"
#include "utilities/file_pool/pool_json.hpp"

#include <fmt/format.h>

namespace morvane::testing {
namespace {

ui::EditorServices quiet_services() {
  return {[](const std::string&) { return std::optional<std::string>{}; }, [] {},
          [] { return std::optional<std::string>{}; }, [](std::string, std::function<void(std::string)>) {}};
}

// Where the windows put things (window points), as the screenshots show.
const ui::Point kFilePoolButton{86, 500};
const ui::Point kGear{665, 70};

class Windows : public ::testing::Test {
 protected:
  Windows() {
    d.open();
    for (int i = 0; i < 3; ++i) d.frame();  // self-sizing areas settle
  }
  ui::EditorState& state() { return d.editor.state(); }
  bool modal_shown(std::string_view id) {
    ImGuiWindow* w = d.window_named("modal", id);
    return w && w->Active;
  }
  ImGuiWindow* modal_window(std::string_view id) { return d.window_named("modal", id); }
  // "Cancel" of the pool editor: the right one of the two footer buttons.
  ui::Point pool_cancel() {
    ImGuiWindow* w = modal_window(ui::kFilePoolModalId);
    return {w->Pos.x + w->Size.x * 0.5f + 65.0f, w->Pos.y + w->Size.y - 27.0f};
  }
  // "x" at the right end of row `row` of the list.
  ui::Point pool_remove(int row) {
    ImGuiWindow* modal = modal_window(ui::kFilePoolModalId);
    ui::ContextScope scope(d.context->imgui());
    for (ImGuiWindow* w : GImGui->Windows)
      if (w->ParentWindow == modal && (w->Flags & ImGuiWindowFlags_ChildWindow))
        return {w->Pos.x + w->Size.x - 14.0f - 4.0f, w->Pos.y + 9.0f + row * 21.0f};
    return {-1, -1};
  }
  // The pool list's scroll area.
  ImGuiWindow* pool_list() {
    ImGuiWindow* modal = modal_window(ui::kFilePoolModalId);
    ui::ContextScope scope(d.context->imgui());
    for (ImGuiWindow* w : GImGui->Windows)
      if (w->ParentWindow == modal && (w->Flags & ImGuiWindowFlags_ChildWindow)) return w;
    return nullptr;
  }
  void open_pool(const Pool& pool) {
    state().file_pool_editor = ui::open_file_pool_editor(pool_to_json(pool));
    for (int i = 0; i < 4; ++i) d.frame();  // the list takes its height, the modal its place
  }

  FakeHome home;
  DialogCapture dialogs;
  EditorDriver d{quiet_services()};
};

TEST_F(Windows, TheFilePoolButtonOpensTheModalAndCancelClosesIt) {
  d.click(kFilePoolButton);
  ASSERT_TRUE(state().file_pool_editor);
  d.frame();
  EXPECT_TRUE(modal_shown(ui::kFilePoolModalId));
  d.click(pool_cancel());
  EXPECT_FALSE(state().file_pool_editor);
  d.frame();
  EXPECT_FALSE(modal_shown(ui::kFilePoolModalId));
}

TEST_F(Windows, AltClickRemovesAtOnceAPlainClickAsksFirst) {
  open_pool({{"/gone/a.wav", true}, {"/gone/b.wav", true}});
  const ui::Point x = pool_remove(0);
  d.click(x);
  ASSERT_TRUE(state().file_pool_editor);
  const auto& editor = *state().file_pool_editor;
  ASSERT_EQ(editor.pending_remove, std::optional<std::size_t>(0));
  d.frame();
  EXPECT_TRUE(modal_shown("file_pool_confirm_modal"));
  d.input.escape = true;  // counts as Cancel
  d.frame();
  d.input.escape = false;
  d.frame();
  EXPECT_FALSE(state().file_pool_editor->pending_remove);
  EXPECT_EQ(state().file_pool_editor->entries.size(), 2u);

  d.input.alt = true;
  d.click(pool_remove(0));
  d.input.alt = false;
  ASSERT_EQ(state().file_pool_editor->entries.size(), 1u);
  EXPECT_EQ(state().file_pool_editor->entries[0].path, "/gone/b.wav");
  EXPECT_FALSE(state().file_pool_editor->pending_remove);
}

TEST_F(Windows, ThePoolListShowsAScrollBarOnlyWhenItsRowsOverflow) {
  for (const int rows : {2, 40, 3}) {
    SCOPED_TRACE(rows);
    Pool pool;
    for (int i = 0; i < rows; ++i) pool.push_back({fmt::format("/gone/{}.wav", i), true});
    open_pool(pool);
    ImGuiWindow* list = pool_list();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ScrollbarY, rows == 40);  // 15 rows of 21 points pass its 300
    state().file_pool_editor.reset();
    d.frame();
  }
}

TEST_F(Windows, TheSettingsWindowIsFourHundredByFiveHundredInAllInsideThePluginWindow) {
  d.click(kGear);
  d.frame();
  d.frame();
  ui::ContextScope scope(d.context->imgui());
  const ImGuiWindow* w = ImGui::FindWindowByName("Settings");
  ASSERT_NE(w, nullptr);
  EXPECT_FLOAT_EQ(w->Pos.x, 430.0f);
  EXPECT_FLOAT_EQ(w->Pos.y, 10.0f);
  EXPECT_FLOAT_EQ(w->Size.x, 400.0f);
  EXPECT_FLOAT_EQ(w->Size.y, 500.0f);
  // Its content, down to Save and Cancel, fits inside.
  EXPECT_LE(w->ContentSize.y, w->Size.y - w->TitleBarHeight() - 16.0f);
}

TEST_F(Windows, CancelAfterAChangeAsksBeforeDiscarding) {
  open_pool({});
  state().file_pool_editor->entries.push_back({"/x.wav", true});
  d.frame();
  d.frame();
  d.click(pool_cancel());
  ASSERT_TRUE(state().file_pool_editor);
  EXPECT_TRUE(state().file_pool_editor->confirm_discard);
  d.frame();
  EXPECT_TRUE(modal_shown("file_pool_cancel_confirm_modal"));
}

TEST_F(Windows, SettingsPanUntickedAndSavedIsStored) {
  d.click(kGear);
  ASSERT_TRUE(state().settings_window.draft);
  d.frame();
  d.click({456, 270});  // "Pan"
  EXPECT_EQ(state().settings_window.draft->settings.morph_exclusions, MorphExclusions{"pan"});
  d.click({577, 481});  // "Save"
  state().settings_window.saving.wait();
  d.frame();
  EXPECT_FALSE(state().settings_window.draft);
  EXPECT_EQ(state().applied_settings.morph_exclusions, MorphExclusions{"pan"});
  EXPECT_EQ(d.host->state().fields.at("morphex"), ui::json_string_text(R"(["pan"])"));
}

TEST_F(Windows, SettingsCancelChangesNothing) {
  d.click(kGear);
  ASSERT_TRUE(state().settings_window.draft);
  d.frame();
  d.click({456, 270});
  d.click({697, 481});  // "Cancel"
  EXPECT_FALSE(state().settings_window.draft);
  EXPECT_TRUE(state().applied_settings.morph_exclusions.empty());
  EXPECT_TRUE(d.host->restored().empty());
}

TEST_F(Windows, QuantSaveWithASyntaxErrorKeepsTheWindowAndItsText) {
  state().quant_window.editor = ui::QuantEditor{"custom1 = [0, 3", std::nullopt};
  d.frame();
  d.frame();
  ASSERT_TRUE(d.window.captures.back().backspace);  // typing keys taken while open
  d.click({307, 590});                               // "Save"
  ASSERT_TRUE(state().quant_window.editor);
  EXPECT_EQ(state().quant_window.editor->text, "custom1 = [0, 3");
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].title, "TOML Syntax Error");
  d.click({547, 590});  // "Cancel"
  EXPECT_FALSE(state().quant_window.editor);
  d.frame();
  EXPECT_FALSE(d.window.captures.back().backspace);
}

// The text input's own undo, cursor and selection belong to the text it was
// made for: when the window's text is replaced, Ctrl+Z in the field finds
// nothing of the old text to undo.
struct TextReplacement {
  const char* name;
  bool close_and_reopen;  // Cancel, then the window opened anew; else a load while open
};

class QuantTextState : public Windows, public ::testing::WithParamInterface<TextReplacement> {
 protected:
  void open_with(const std::string& text) {
    state().quant_window.editor = ui::QuantEditor{text, std::nullopt};
    d.frame();
    d.frame();
  }
  bool field_active() {
    ui::ContextScope scope(d.context->imgui());
    return GImGui->ActiveId != 0 && GImGui->InputTextState.ID == GImGui->ActiveId;
  }
  void ctrl(char letter) {
    d.input.ctrl = true;
    d.input.letter = letter;
    d.frame();
    d.input.letter = 0;
    d.input.ctrl = false;
    d.frame();
  }
};

TEST_P(QuantTextState, UndoAfterTheTextWasReplacedChangesNothing) {
  const ui::Point text_field{420, 300};
  const std::string original = "custom1 = [0, 3, 7]\n";
  open_with(original);
  d.click(text_field);
  ASSERT_TRUE(field_active());
  d.input.typed = "custom2 = [0, 4, 7, 11, 14, 17, 21]\n";
  d.frame();
  d.frame();
  ASSERT_NE(state().quant_window.editor->text, original);

  std::string replacement = original;
  if (GetParam().close_and_reopen) {
    d.click({547, 590});  // "Cancel"
    ASSERT_FALSE(state().quant_window.editor);
    open_with(original);
  } else {
    replacement = "a = [1]\n";
    d.click({300, 108});  // the window's title bar: the field gives up the focus
    state().quant_window.editor = ui::QuantEditor{replacement, std::nullopt};
    d.frame();
  }
  ASSERT_FALSE(field_active());
  d.click(text_field);
  ASSERT_TRUE(field_active());
  ctrl('Z');
  ASSERT_TRUE(state().quant_window.editor);
  EXPECT_EQ(state().quant_window.editor->text, replacement);
  // The field still edits and undoes as before: the typing, then the
  // deletion of the selection.
  ctrl('A');
  d.input.typed = "b";
  d.frame();
  d.frame();
  EXPECT_EQ(state().quant_window.editor->text, "b");
  ctrl('Z');
  EXPECT_EQ(state().quant_window.editor->text, "");
  ctrl('Z');
  EXPECT_EQ(state().quant_window.editor->text, replacement);
}

INSTANTIATE_TEST_SUITE_P(Replacements, QuantTextState,
                         ::testing::Values(TextReplacement{"CancelAndReopen", true},
                                           TextReplacement{"LoadWhileOpen", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvane::testing
