#pragma once
// Records of the editor's windows and panels that the shell keeps in the
// EditorState. The file-pool editor, the Pitch Quantization window, the
// Settings window and the snapshot panel are not built yet: their records
// are empty until they are.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include <imgui.h>

namespace morvane::ui {

// The file-pool editor while it is open (not built yet).
struct FilePoolEditor {};
struct PoolEditorKeep {};
struct PoolEditorApply {
  std::string pool_json;
};
struct PoolEditorClose {};
using PoolEditorAction = std::variant<PoolEditorKeep, PoolEditorApply, PoolEditorClose>;

// The Pitch Quantization window while it is open (not built yet).
struct QuantEditor {
  std::string text;
  std::string path;  // empty: no current file
};

// The Settings window's working copy while it is open (not built yet).
struct SettingsDraft {};

// The Copy / Paste / Clear menu of a snapshot slot.
struct SlotMenuState {
  std::size_t slot = 0;
  ImVec2 position{0.0f, 0.0f};
  bool open = false;
};

// The snapshot copied with "Copy" (has_data 0: empty).
struct SnapshotClipboard {
  std::uint32_t has_data = 0;
  std::array<std::variant<float, std::int32_t>, 24> values{};
};

}  // namespace morvane::ui
