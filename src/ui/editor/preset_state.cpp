// Loading a preset into the host and saving the host's state as a preset.
#include "ui/editor/preset_state.hpp"

#include "preset/file_presence.hpp"
#include "platform/atomic_file.hpp"
#include "platform/whole_file.hpp"
#include "preset/metadata.hpp"
#include "ui/editor/preset_handlers.hpp"
#include "utilities/general/file_limits.hpp"

namespace morvane::ui {
namespace fs = std::filesystem;

Status load_preset_and_apply(HostStateSlot& slot, const CurrentPresetSlot& current, const fs::path& path) {
  MV_TRY_ASSIGN(auto loaded, preset::load_preset_file(path));
  // The current preset is set inside the change, so the host hears of both.
  return change_host_state(slot, [&](HostStateHandle& handle) -> Status {
    MV_TRY(write_host_state(handle, std::move(loaded.state)));
    set_current_preset(current, path);
    return success();
  });
}

Status save_preset(HostStateSlot& slot, const CurrentPresetSlot& current, const fs::path& path) {
  HostState state;
  {
    std::lock_guard lock(slot.mutex);
    if (!slot.handle) return failure(kHostNotAvailable);
    MV_TRY_ASSIGN(state, read_host_state(*slot.handle));
  }
  preset::PresetMetadata metadata;
  if (preset::something_at(path)) {
    // The backup is written like any of our files: whole or not at all, so a
    // failed save can never replace a good backup with a broken one.
    auto previous = platform::read_whole_file(path, kPresetFileLimit);
    Status backed_up = previous ? platform::write_file_atomically(backup_path(path), previous.value())
                                : Status(Error{previous.error()});
    if (!backed_up) return failure("Could not back up the existing preset: " + backed_up.error());
    if (auto old = preset::load_preset_file(path)) metadata = std::move(old.value().metadata);
  }
  metadata.name = preset::preset_name_from_path(path);
  if (auto written = preset::write_preset_file(path, state, metadata); !written) return written;
  set_current_preset(current, path);
  host_state_modified(slot);  // the current preset is saved with the project
  return success();
}

}  // namespace morvane::ui
