#pragma once
// The Pitch Quantization window's logic: the frame's action from what the
// window reported, and the window's life around it (opening after the
// file was read off the editor's thread, saving, closing only once a save
// reports success). The drawing code shows `editor` while it is present,
// disabled while `quant_window_busy`.
#include "ui/editor/background_task.hpp"
#include "ui/editor/state.hpp"
#include "ui/toml_editor/quant_text_loading.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace morvane::ui {

struct QuantKeep {};
struct QuantClose {};
struct QuantSave {
  std::optional<std::filesystem::path> path;
  std::string text;
};
struct QuantSaveAs {
  std::optional<std::filesystem::path> path;
  std::string text;
};
struct QuantEdited {
  std::optional<std::filesystem::path> path;
  std::string text;
};
using QuantEditorAction = std::variant<QuantKeep, QuantClose, QuantSave, QuantSaveAs, QuantEdited>;

// What the window reported this frame.
struct QuantWindowReport {
  bool shown = true;  // false: the toolkit did not show the window
  bool save = false, save_as = false, cancel = false;
  std::string text;   // the working text, this frame's edits included
};
// Close (Cancel, or not shown), Save, Save As, Edited, Keep: in that order.
QuantEditorAction quant_editor_action(const QuantEditor& editor, const QuantWindowReport& report);

inline constexpr const char* kQuantWindowTitle = "Pitch Quantization";

// The editor's state for the window (in place of a bare QuantEditor).
struct QuantWindow {
  std::optional<QuantEditor> editor;                   // absent: closed
  BackgroundTask<std::optional<QuantEditor>> opening;  // the pen button's read
  BackgroundTask<bool> saving;                         // a save of the open window
  bool close_when_saved = false;
};

// The pen button: reads the file on a thread of its own; the window opens
// (replacing an open one and its edits) once the read is done.
void open_quant_window(QuantWindow& window, HostStateSlotHandle slot);

// Once per frame, before the window is drawn: takes a finished read and a
// finished save (a save that reports success closes the window when it was
// Save to the current file or Save As; a failed or cancelled one keeps it
// open with its text).
void poll_quant_window(QuantWindow& window);

// A save is running: the window takes no edits and no clicks.
bool quant_window_busy(const QuantWindow& window);

// The per-frame update's part. Save and Save As check the text first (a
// syntax error is shown and nothing starts); Save without a safe current
// file runs Save As and keeps the window open even after it saved.
void act_on_quant_action(QuantWindow& window, QuantEditorAction action, const HostStateSlotHandle& slot);

}  // namespace morvane::ui
