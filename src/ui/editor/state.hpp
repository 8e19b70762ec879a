#pragma once
// The editor's access to the host-held state. Parameter values change through
// host gestures; everything else (file pool, quantization file, morph
// exclusions, presets) by reading the whole HostState, changing it and
// handing it back, so the host restores it and the plug-in re-initializes.
//
// Every slot operation holds the slot's lock from start to end (host state
// calls included), so two of them never overlap; only the notice that the
// saved state changed goes to the host after the lock is released. Before the editor window has
// opened the slot is empty and every operation fails with
// kHostNotAvailable, calling nothing on the host; so does every operation
// once the host has destroyed the instance (the editor's threads may
// outlive it).
#include "framework/host_state.hpp"
#include "plugin/persisted_field.hpp"
#include "base/result.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace morvane::ui {

inline constexpr const char* kHostNotAvailable =
    "The plug-in host is not available (the editor window has not opened yet, or the plug-in has been removed)";

struct HostStateSlot {
  std::mutex mutex;
  HostStateHandlePtr handle;
};
using HostStateSlotHandle = std::shared_ptr<HostStateSlot>;

// The editor's handle to the `curpre` text (the current preset's path).
using CurrentPresetSlot = PersistedFieldHandle;

HostStateSlotHandle new_host_state_slot();
Status set_host_state_handle(HostStateSlot& slot, HostStateHandlePtr handle);

// The handle's state, or kHostNotAvailable once its instance is gone.
Result<HostState> read_host_state(HostStateHandle& handle);
// Hands `state` to the host; kHostNotAvailable once its instance is gone.
Status write_host_state(HostStateHandle& handle, HostState state);

// Runs `change` on the handle under the slot's lock, then, with the lock
// released, tells the host that the state it saves has changed. Fails with
// kHostNotAvailable, running nothing, while the slot is empty.
Status change_host_state(HostStateSlot& slot, const std::function<Status(HostStateHandle&)>& change);
// Whether the slot holds a handle (waits for the slot's lock).
bool host_available(HostStateSlot& slot);
// Tells the host (when there is one) that a persisted field the editor
// wrote itself changed the state it saves.
void host_state_modified(HostStateSlot& slot);

// The field updates: the state is read, copied through its JSON form, the
// field set to the JSON string of the new text and the state handed back.
// A field missing from the state is an error and nothing is handed back.
Status store_file_pool(HostStateSlot& slot, std::string_view pool_json);
Status store_quant_file_path(HostStateSlot& slot, const std::filesystem::path& path);
Status store_morph_exclusions(HostStateSlot& slot, std::string_view exclusions_json);

// Hands the state back unchanged, so the plug-in re-initializes (and reads
// the quantization file again).
Status reapply_host_state(HostStateSlot& slot);

// The `qntcst` path of the state; none when absent or empty.
Result<std::optional<std::string>> read_quant_file_path(HostStateSlot& slot);
// A field text read as a JSON string, else the raw text without its
// surrounding quotation marks; none when that is empty.
std::optional<std::string> quant_path_text(std::string_view field_text);

std::string json_string_text(std::string_view text);

struct CurrentPreset {
  std::string name;  // the file stem, or "Untitled"
  std::string path;
};
// None when the text is empty or white space only.
std::optional<CurrentPreset> current_preset(const CurrentPresetSlot& slot);
void set_current_preset(const CurrentPresetSlot& slot, std::string text);
void set_current_preset(const CurrentPresetSlot& slot, const std::filesystem::path& path);
void clear_current_preset(const CurrentPresetSlot& slot);

}  // namespace morvane::ui
