#pragma once
// The editor's own record (one per plug-in instance). It belongs to the UI
// thread alone and outlives every window: closing and reopening keeps it
// whole (open windows, a pending notice, the snapshot clipboard).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>

#include <imgui.h>

#include "ui/editor/editor_window_records.hpp"
#include "ui/editor/state.hpp"
#include "ui/settings/applied_settings.hpp"
#include "ui/widgets/curves.hpp"

namespace morvane::ui {

struct UpdateNotice {
  std::string text;
};
// None, or the update notice with its text.
using ModalState = std::optional<UpdateNotice>;

// A texture together with the drawing context that made it.
struct ContextTexture {
  ImTextureID texture = nullptr;
  std::uint64_t generation = 0;
};

using TextureCache = std::map<std::string, ImTextureID>;

struct EditorState {
  std::optional<ContextTexture> background_texture;
  std::optional<FilePoolEditor> file_pool_editor;
  ModalState modal_state;
  std::optional<QuantEditor> quant_editor;
  std::optional<SettingsDraft> settings_draft;
  AppliedSettings applied_settings;
  SlotMenuState slot_menu;
  HostStateSlotHandle host_state_slot;
  TextureCache texture_cache;
  std::uint64_t texture_cache_generation = 0;
  // The curve pictures of the current drawing context (tried once per context).
  CurveTextures curve_textures;
  CurrentPresetSlot current_preset;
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

}  // namespace morvane::ui
