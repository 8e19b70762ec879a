#pragma once
// Presets as host state: a preset file handed to the host, the host's state
// written as a preset. Part of the host-state access (state.hpp); the preset
// commands' threads call these.
#include "ui/editor/state.hpp"

#include <filesystem>

namespace morvane::ui {

// Reads the preset and hands its state to the host; then it is the current
// preset. A file that does not read leaves everything as it was.
Status load_preset_and_apply(HostStateSlot& slot, const CurrentPresetSlot& current,
                             const std::filesystem::path& path);
// Writes the host's state to `path`, keeping a backup of the file it
// replaces and that file's descriptive texts; then it is the current preset.
Status save_preset(HostStateSlot& slot, const CurrentPresetSlot& current, const std::filesystem::path& path);

}  // namespace morvane::ui
