/*
 * Decides each frame's action for the Pitch Quantization window and carries it out on QuantWindow,
 * whose opening and saving tasks are polled once per frame. A read started by `open_quant_window`
 * replaces the editor when it yields one. A save started by `act_on_quant_action` blocks further
 * actions until `poll_quant_window` collects it, and it closes the editor only when it succeeded
 * and `close_when_saved` was set.
 */
#include "ui/toml_editor/quant_editor.hpp"

#include "ui/editor/handlers.hpp"

namespace morvane::ui {

QuantEditorAction quant_editor_action(const QuantEditor& editor, const QuantWindowReport& report) {
  // Order matters: Cancel wins over a Save pressed in the same report, and an edit is reported
  // only when no button was pressed.
  if (report.cancel || !report.shown) return QuantClose{};
  if (report.save) return QuantSave{editor.path, report.text};
  if (report.save_as) return QuantSaveAs{editor.path, report.text};
  if (report.text != editor.text) return QuantEdited{editor.path, report.text};
  return QuantKeep{};
}

void open_quant_window(QuantWindow& window, HostStateSlotHandle slot) {
  window.opening = spawn_load_quant_text(std::move(slot));
}

void poll_quant_window(QuantWindow& window) {
  if (auto opened = window.opening.poll()) {
    window.opening = {};
    // A read that produced no editor leaves the current window untouched.
    if (*opened) {
      window.editor = std::move(**opened);
      window.saving = {};  // a save of the window it replaces goes on unwatched
    }
  }
  if (auto saved = window.saving.poll()) {
    window.saving = {};
    // A failed save only clears the task, so the window takes edits again with the text stored
    // before the save.
    if (*saved && window.close_when_saved) window.editor.reset();
  }
}

bool quant_window_busy(const QuantWindow& window) { return window.saving.valid(); }

void act_on_quant_action(QuantWindow& window, QuantEditorAction action, const HostStateSlotHandle& slot) {
  // Actions that arrive while the window is closed or a save is running are dropped, Close
  // included.
  if (!window.editor || quant_window_busy(window)) return;
  std::visit(
      [&](auto& a) {
        using T = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<T, QuantClose>) {
          window.editor.reset();
        } else if constexpr (std::is_same_v<T, QuantEdited>) {
          // Edited replaces the whole editor with the reported text and path.
          window.editor = QuantEditor{std::move(a.text), std::move(a.path)};
        } else if constexpr (std::is_same_v<T, QuantSave>) {
          window.editor->text = a.text;  // a failed save keeps this frame's edits too
          BackgroundTask<bool> started;
          // False also when it went on as Save As: the window then stays open.
          window.close_when_saved = save_quant_text(slot, a.text, a.path, &started);
          window.saving = std::move(started);
        } else if constexpr (std::is_same_v<T, QuantSaveAs>) {
          window.editor->text = a.text;
          BackgroundTask<bool> started;
          window.close_when_saved = save_quant_text_as(slot, a.text, &started);
          window.saving = std::move(started);
        }
      },
      action);
}

}  // namespace morvane::ui
