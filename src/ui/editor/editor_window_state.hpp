#pragma once
// The editor's own record (one per plug-in instance). It belongs to the UI
// thread alone and outlives every window: closing and reopening keeps it
// whole (open windows, a pending notice, the snapshot clipboard).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "ui/editor/editor_window_records.hpp"
#include "ui/editor/preset_handlers.hpp"
#include "ui/editor/state.hpp"
#include "ui/settings/applied_settings.hpp"
#include "ui/toolkit/drawing_context.hpp"
#include "ui/widgets/curves.hpp"

namespace morvane::ui {

struct UpdateNotice {
  std::string text;
};
// None, or the update notice with its text.
using ModalState = std::optional<UpdateNotice>;

// A texture together with the drawing context that made it.
struct ContextTexture {
  TextureHandle texture = nullptr;
  std::uint64_t generation = 0;
};

using TextureCache = std::map<std::string, TextureHandle>;

struct EditorState {
  std::optional<ContextTexture> background_texture;
  std::optional<FilePoolEditor> file_pool_editor;
  std::optional<PendingPoolApply> pool_applying;  // the last Apply, until the host has it
  ModalState modal_state;
  QuantWindow quant_window;        // the Pitch Quantization window (its QuantEditor, its read and save)
  SettingsWindow settings_window;  // the Settings window (its SettingsDraft and save)
  AppliedSettings applied_settings;
  SlotMenuState slot_menu;
  HostStateSlotHandle host_state_slot;
  TextureCache texture_cache;
  std::uint64_t texture_cache_generation = 0;
  // The curve pictures of the current drawing context (tried once per context).
  CurveTextures curve_textures;
  CurrentPresetSlot current_preset;
  // Preset loads and every other state change that re-runs activation, in
  // the order given, off the UI thread.
  std::shared_ptr<PresetLoadQueue> state_changes = std::make_shared<PresetLoadQueue>();
  // What the queue hands to the UI thread (Init Patch's gestures); each frame
  // runs it.
  EditorInboxHandle inbox = std::make_shared<EditorInbox>();
  SnapshotClipboard snapshot_clipboard;
  float last_morph_position = 0.0f;
  bool override_applied = false;
  bool hints_mode = false;
  // The morph's exclusions, parsed again whenever the `morphex` text changes
  // (a preset load, a project restore, the Settings window's Save).
  MorphExclusionsWatch morph_exclusions;
  // The preset bar's commands in flight and its throttled disk look-ups;
  // made on the first frame that draws the bar.
  std::optional<PresetBar> preset_bar;
};

// The preset commands' and state changes' context of this editor.
inline PresetContext preset_context(const EditorState& state) {
  return {state.host_state_slot, state.current_preset, state.state_changes, state.inbox};
}

}  // namespace morvane::ui
