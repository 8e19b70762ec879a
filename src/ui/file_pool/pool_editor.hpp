#pragma once
// The file-pool editor's state and every decision of its modal window, as
// plain functions the drawing code calls while it paints: it polls the
// running file operation first, reports each click as it happens, asks
// which confirmations to show and what each row looks like, and hands the
// frame's action to the per-frame update. Nothing here draws.
//
// Index: FilePoolEditor / PoolEditorAction; opening; polling the dialog
// channel; the button row; rows (pool_rows.hpp); Apply, Cancel and the
// closing request; confirmations.
#include "plugin/grain_params.hpp"
#include "ui/file_pool/pool_dialogs.hpp"
#include "utilities/file_pool/pool_entry.hpp"

#include <array>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace morvane::ui {

struct FilePoolEditor {
  std::optional<std::size_t> pending_remove;  // removal waiting for its confirmation
  // Present from the start of a file operation until its result or its end
  // has been seen.
  std::unique_ptr<PoolDialogReceiver> dialog_receiver;
  std::shared_future<void> dialog_finished;  // ready once that operation's thread has ended
  Pool entries;                              // the working list
  // The pool in force at opening (or once an Apply of this list was
  // dropped); unsaved changes are measured against it.
  Pool entries_at_open;
  std::vector<bool> file_exists;  // one flag per entry of `entries`
  bool confirm_discard = false;
  bool confirm_clear = false;
};

struct PoolEditorKeep {};
struct PoolEditorApply {
  std::string pool_json;  // compact pool JSON of the working list
};
struct PoolEditorClose {};
using PoolEditorAction = std::variant<PoolEditorKeep, PoolEditorApply, PoolEditorClose>;

// Opens with the pool of `pool_text` (an invalid text gives an empty list).
FilePoolEditor open_file_pool_editor(std::string_view pool_text);
// Opens with the `flpool` text, or with `applying` when an Apply is still
// on its way to the host (see running_pool_apply_text).
FilePoolEditor open_file_pool_editor(const GrainParams& params, const std::string* applying = nullptr);

// Frame step 1: takes a finished operation's result and applies it to the
// working list. True while an operation is running and has sent nothing
// ("waiting": draw the body disabled, ignore the closing request, ask for a
// repaint within kPoolWaitRepaintSeconds).
bool poll_pool_dialog(FilePoolEditor& editor);
inline constexpr double kPoolWaitRepaintSeconds = 0.1;

// A fresh channel replaces the editor's receiving end (cutting off any older
// thread's result) and `body` runs on a detached thread.
void start_pool_dialog(FilePoolEditor& editor, std::function<void(PoolDialogSender)> body);
void spawn_locate_dialog(FilePoolEditor& editor, std::size_t index);

// The button row, in drawing order, then "Search in Folder" (shown only
// while some file is missing).
enum class PoolButton { AddFiles, AddFolder, LoadPool, SavePool, Clear, SearchInFolder };
struct PoolButtonLook {
  PoolButton button;
  const char* label;
  float width;        // all are 30 high
  const char* hover;  // empty: no hover text
};
inline constexpr std::array<PoolButtonLook, 6> kPoolButtons = {{
    {PoolButton::AddFiles, "Add Files", 86, ""},
    {PoolButton::AddFolder, "Add Folder", 92, ""},
    {PoolButton::LoadPool, "Load Pool", 86, "Replace the list with a saved .mvpool file"},
    {PoolButton::SavePool, "Save Pool", 86, "Save this file list to reuse in other projects"},
    {PoolButton::Clear, "Clear", 60, "Remove all files from the pool"},
    {PoolButton::SearchInFolder, "Search in Folder", 160, "Pick a folder to relocate all missing files by name"},
}};
bool pool_button_enabled(const FilePoolEditor& editor, PoolButton button);
bool pool_button_shown(const FilePoolEditor& editor, PoolButton button);
void pool_button_clicked(FilePoolEditor& editor, PoolButton button);

// Row edits. Every change of the number, order or paths of the entries
// recomputes `file_exists`; switching `on` does not.
void set_pool_entry_on(FilePoolEditor& editor, std::size_t index, bool on);
// "x": with Alt held the entry goes at once, otherwise it waits for the
// confirmation.
void remove_clicked(FilePoolEditor& editor, std::size_t index, bool alt_held);
void remove_pool_entry(FilePoolEditor& editor, std::size_t index);
// `to` is a gap index (0 .. length); see pool_drop_target.
void reorder_pool_entry(FilePoolEditor& editor, std::size_t from, std::size_t to);
void recompute_file_exists(FilePoolEditor& editor);

bool pool_edit_unsaved(const FilePoolEditor& editor);

// "Apply" and "Cancel" of the body.
void apply_clicked(const FilePoolEditor& editor, PoolEditorAction& action);
void cancel_clicked(FilePoolEditor& editor, PoolEditorAction& action);
// The window asks to close (backdrop click, Escape while topmost): ignored
// while waiting or while a question is open; asks first when changed.
void pool_close_requested(FilePoolEditor& editor, bool waiting, PoolEditorAction& action);

// The questions to show this frame, in drawing order (remove, clear,
// discard). A removal whose index is no longer in the list is dropped here.
enum class PoolQuestion { Remove, Clear, Discard };
struct ConfirmRequest {
  PoolQuestion question;
  std::string id;
  std::string message;
  std::string cancel_label;
  std::string confirm_label;
  float button_width;
};
std::vector<ConfirmRequest> pool_confirmations(FilePoolEditor& editor);

// The answer of a confirmation modal: a click on its first or second button,
// or its own closing request, which counts as the first.
enum class ConfirmAnswer { None = 0, Cancel = 1, Confirm = 2 };
ConfirmAnswer confirm_answer(bool cancel_clicked, bool confirm_clicked, bool close_requested);
void answer_pool_question(FilePoolEditor& editor, PoolQuestion question, ConfirmAnswer answer,
                          PoolEditorAction& action);

}  // namespace morvane::ui
