/*
 * Keeps the file-pool editor's working list and turns each click, file-operation result and
 * confirmation answer into a change of that list or into the frame's action. Opening parses the
 * pool text into `entries` and into the `entries_at_open` baseline, and unsaved changes are the
 * difference between the two. File operations run on threads started through start_pool_dialog;
 * poll_pool_dialog takes their result on a later frame and merges it through apply_result. Clicks
 * that need a question only set a flag or `pending_remove`; pool_confirmations turns those into
 * requests, and answer_pool_question clears them and performs the edit.
 */
#include "ui/file_pool/pool_editor.hpp"

#include "utilities/file_pool/pool_json.hpp"
#include "utilities/file_pool/pool_operations.hpp"
#include "base/logging.hpp"

#include <fmt/format.h>

namespace morvane::ui {
namespace {

constexpr const char* kLog = "morvane::ui::file_pool";

// Applies one result of a file operation to the working list.
void apply_result(FilePoolEditor& editor, PoolDialogResult& result) {
  // Each result kind maps to one edit; any alternative other than the three named ones is taken as
  // a whole pool that replaces the working list.
  std::visit(
      [&](auto& message) {
        using T = std::decay_t<decltype(message)>;
        if constexpr (std::is_same_v<T, AddFiles>) {
          add_pool_paths(editor.entries, message.paths);
        } else if constexpr (std::is_same_v<T, LocateFile>) {
          set_pool_entry_path(editor.entries, message.index, message.path);
        } else if constexpr (std::is_same_v<T, RelocateFolder>) {
          std::size_t n = relocate_missing_files(editor.entries, message.folder);
          MV_LOG_INFO(kLog, "Relocated {} missing pool files", n);
        } else {
          editor.entries = std::move(message.pool);
        }
      },
      result);
  // Every result can change the number or paths of the entries, so the existence flags are rebuilt
  // to stay one per entry.
  recompute_file_exists(editor);
}

// An empty list has no missing file, so it returns false and "Search in Folder" stays hidden.
bool any_missing(const FilePoolEditor& editor) {
  for (bool exists : editor.file_exists)
    if (!exists) return true;
  return false;
}

}  // namespace

FilePoolEditor open_file_pool_editor(std::string_view pool_text) {
  FilePoolEditor editor;
  editor.entries_at_open = pool_from_json(pool_text);
  // The working list starts as a copy of the baseline, so a freshly opened editor reports no
  // unsaved change.
  editor.entries = editor.entries_at_open;
  recompute_file_exists(editor);
  return editor;
}

FilePoolEditor open_file_pool_editor(const GrainParams& params, const std::string* applying) {
  // A pending Apply's text wins over the parameter, so reopening before the host has taken the
  // Apply shows the applied list rather than the older parameter value.
  if (applying) return open_file_pool_editor(*applying);
  return open_file_pool_editor(pool_field_text(params));
}

void recompute_file_exists(FilePoolEditor& editor) {
  // assign resizes and resets in one step, so no flag from an earlier, longer or reordered list
  // survives.
  editor.file_exists.assign(editor.entries.size(), false);
  for (std::size_t i = 0; i < editor.entries.size(); ++i) editor.file_exists[i] = pool_entry_exists(editor.entries[i]);
}

bool poll_pool_dialog(FilePoolEditor& editor) {
  // No receiver means no operation is running, so there is nothing to wait for.
  if (!editor.dialog_receiver) return false;
  auto poll = editor.dialog_receiver->try_receive();
  // A message ends the operation: it is applied and the receiver is dropped below, so this returns
  // false even if the thread itself has not yet ended.
  if (poll.message) {
    apply_result(editor, *poll.message);  // at most one message per operation
  } else if (!poll.disconnected) {
    return true;
  }
  editor.dialog_receiver.reset();
  return false;
}

void start_pool_dialog(FilePoolEditor& editor, std::function<void(PoolDialogSender)> body) {
  editor.dialog_receiver.reset();
  auto started = ui::start_pool_dialog(std::move(body));
  editor.dialog_receiver = std::make_unique<PoolDialogReceiver>(std::move(started.receiver));
  editor.dialog_finished = std::move(started.finished);
}

void spawn_locate_dialog(FilePoolEditor& editor, std::size_t index) {
  // Only the row index travels with the thread; the chosen path comes back as a LocateFile result
  // carrying that index.
  start_pool_dialog(editor, [index](PoolDialogSender sender) { locate_file_thread(std::move(sender), index); });
}

bool pool_button_shown(const FilePoolEditor& editor, PoolButton button) {
  return button != PoolButton::SearchInFolder || any_missing(editor);
}

bool pool_button_enabled(const FilePoolEditor& editor, PoolButton button) {
  switch (button) {
    case PoolButton::SavePool:
    case PoolButton::Clear:
      return !editor.entries.empty();
    default:
      return true;
  }
}

void pool_button_clicked(FilePoolEditor& editor, PoolButton button) {
  // Re-checking visibility and enablement makes a click on a hidden "Search in Folder", or on Save
  // or Clear with an empty list, do nothing.
  if (!pool_button_shown(editor, button) || !pool_button_enabled(editor, button)) return;
  switch (button) {
    case PoolButton::AddFiles:
      start_pool_dialog(editor, add_files_thread);
      break;
    case PoolButton::AddFolder:
      start_pool_dialog(editor, add_folder_thread);
      break;
    case PoolButton::LoadPool:
      start_pool_dialog(editor, load_pool_thread);
      break;
    case PoolButton::SavePool:
      // The thread writes the list as it is now; later edits do not reach it.
      start_pool_dialog(editor, [pool = editor.entries](PoolDialogSender sender) mutable {
        save_pool_thread(std::move(sender), std::move(pool));
      });
      break;
    case PoolButton::Clear:
      // Clear leaves the list untouched here and only raises the question; answer_pool_question
      // empties the list on Confirm.
      editor.confirm_clear = true;
      break;
    case PoolButton::SearchInFolder:
      start_pool_dialog(editor, search_folder_thread);
      break;
  }
}

void set_pool_entry_on(FilePoolEditor& editor, std::size_t index, bool on) {
  if (index < editor.entries.size()) editor.entries[index].on = on;
}

// Without Alt only the index is remembered, and pool_confirmations shows the question for as long
// as it is set.
void remove_clicked(FilePoolEditor& editor, std::size_t index, bool alt_held) {
  if (alt_held)
    remove_pool_entry(editor, index);
  else
    editor.pending_remove = index;
}

void remove_pool_entry(FilePoolEditor& editor, std::size_t index) {
  // An out-of-range index is ignored, for example a removal answered after the list has already
  // shrunk.
  if (index >= editor.entries.size()) return;
  editor.entries.erase(editor.entries.begin() + static_cast<std::ptrdiff_t>(index));
  recompute_file_exists(editor);
}

void reorder_pool_entry(FilePoolEditor& editor, std::size_t from, std::size_t to) {
  // `to` is a gap, so dragging row 0 of three over the lower half of row 2 gives to = 3; the flags
  // follow positions and must be rebuilt.
  move_pool_entry(editor.entries, from, to);
  recompute_file_exists(editor);
}

bool pool_edit_unsaved(const FilePoolEditor& editor) {
  // Compares against the baseline, not against the previous frame, so a list edited back to its
  // opening state counts as unchanged.
  return !pool_entries_equal(editor.entries, editor.entries_at_open);
}

void apply_clicked(const FilePoolEditor& editor, PoolEditorAction& action) {
  // Only produces the action carrying the serialized list; the editor is neither closed nor is its
  // baseline moved here.
  action = PoolEditorApply{pool_to_json(editor.entries)};
}

void cancel_clicked(FilePoolEditor& editor, PoolEditorAction& action) {
  // With unsaved changes, Cancel raises the discard question and keeps the window open this frame;
  // a confirmed Discard closes it later.
  if (pool_edit_unsaved(editor)) {
    editor.confirm_discard = true;
    action = PoolEditorKeep{};
  } else {
    action = PoolEditorClose{};
  }
}

void pool_close_requested(FilePoolEditor& editor, bool waiting, PoolEditorAction& action) {
  // A close request is dropped while an operation is running or any question is pending, so the
  // open question's own answer decides.
  if (waiting || editor.pending_remove || editor.confirm_clear || editor.confirm_discard) return;
  cancel_clicked(editor, action);
}

std::vector<ConfirmRequest> pool_confirmations(FilePoolEditor& editor) {
  std::vector<ConfirmRequest> shown;
  // The index can be stale after a removal or a Clear; dropping it here keeps the lookup below in
  // range.
  if (editor.pending_remove && *editor.pending_remove >= editor.entries.size()) editor.pending_remove.reset();
  if (editor.pending_remove) {
    std::string name = file_display_name(editor.entries[*editor.pending_remove].path);
    // Several questions can be pending at once, each with its own id; the third field is the
    // message, then the cancel and confirm labels and the button width.
    shown.push_back({PoolQuestion::Remove, "file_pool_confirm_modal", fmt::format("Remove {} from the pool?", name),
                     "Cancel", "Remove", 110});
  }
  if (editor.confirm_clear)
    shown.push_back({PoolQuestion::Clear, "file_pool_clear_modal", "Remove all files from the pool?", "Cancel",
                     "Clear All", 110});
  if (editor.confirm_discard)
    shown.push_back({PoolQuestion::Discard, "file_pool_cancel_confirm_modal", "Discard changes to the file pool?",
                     "Keep Editing", "Discard", 130});
  return shown;
}

ConfirmAnswer confirm_answer(bool cancel_clicked, bool confirm_clicked, bool close_requested) {
  // Confirm takes precedence, so a frame that reports both buttons counts as Confirm; the modal's
  // own close request counts as Cancel.
  if (confirm_clicked) return ConfirmAnswer::Confirm;
  if (cancel_clicked || close_requested) return ConfirmAnswer::Cancel;
  return ConfirmAnswer::None;
}

void answer_pool_question(FilePoolEditor& editor, PoolQuestion question, ConfirmAnswer answer,
                          PoolEditorAction& action) {
  if (answer == ConfirmAnswer::None) return;
  bool confirmed = answer == ConfirmAnswer::Confirm;
  switch (question) {
    case PoolQuestion::Remove: {
      // The index is copied and cleared before the removal, so the question goes away whether or
      // not the answer confirms.
      auto index = editor.pending_remove;
      editor.pending_remove.reset();
      if (confirmed && index) remove_pool_entry(editor, *index);
      break;
    }
    case PoolQuestion::Clear:
      editor.confirm_clear = false;
      if (confirmed) {
        editor.entries.clear();
        // Clearing both vectors keeps file_exists at one flag per entry without a recompute.
        editor.file_exists.clear();
      }
      break;
    case PoolQuestion::Discard:
      editor.confirm_discard = false;
      // Only a confirmed discard closes; "Keep Editing" leaves the action as it was.
      if (confirmed) action = PoolEditorClose{};
      break;
  }
}

}  // namespace morvane::ui
