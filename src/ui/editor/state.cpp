/*
 * Gives the editor locked read-modify-write access to the host-held state through a slot whose
 * mutex guards the handle. change_host_state runs a callback under that lock and calls
 * state_modified on the handle only after releasing it, and only when the callback succeeded.
 * update_field and reapply_host_state build on it: they read the state, copy it through its JSON
 * form and write the copy back. read_quant_file_path takes the lock itself and only reads, so the
 * host is not told of any change. The current-preset functions work on a separate persisted text
 * and take no lock here.
 */
#include "ui/editor/state.hpp"

#include "framework/host_state_json.hpp"
#include "platform/utf8_path.hpp"
#include "preset/metadata.hpp"
#include "utilities/general/text_encoding.hpp"
#include "utilities/json/reader.hpp"
#include "utilities/json/writer.hpp"
#include "utilities/text/unicode_trim.hpp"

namespace morvane::ui {
namespace {

// A deep copy that only passes what survives the state's JSON form, as the
// host would store it.
Result<HostState> copy_through_json(const HostState& state) {
  // Serialising and parsing again yields a HostState that holds only what the JSON form keeps; a
  // parse failure comes back as this Result's error.
  MV_TRY_ASSIGN(auto read, framework::host_state_from_json(framework::host_state_to_json(state)));
  return std::move(read.state);
}

Status update_field(HostStateSlot& slot, std::string_view key, std::string json_text,
                    std::string_view missing_message) {
  // The whole read, copy, edit and write runs inside the callback, so it happens under the slot's
  // lock, and the host is told only when all of it succeeded.
  return change_host_state(slot, [&](HostStateHandle& handle) -> Status {
    MV_TRY_ASSIGN(HostState read, read_host_state(handle));
    MV_TRY_ASSIGN(HostState state, copy_through_json(read));
    auto field = state.fields.find(std::string(key));
    // A missing field fails before anything is written, and because the status fails,
    // state_modified is not called either.
    if (field == state.fields.end()) return failure(std::string(missing_message));
    // The stored value is replaced whole by the text the caller already made into a JSON string.
    field->second = std::move(json_text);
    return write_host_state(handle, std::move(state));
  });
}

}  // namespace

Result<HostState> read_host_state(HostStateHandle& handle) {
  // The state is fetched first and availability is checked afterwards, so a state read from an
  // instance that vanished during the call is discarded.
  HostState state = handle.get_state();
  // Checked after the call: still available, the state came from the live instance.
  if (!handle.available()) return failure(kHostNotAvailable);
  return state;
}

Status write_host_state(HostStateHandle& handle, HostState state) {
  handle.set_state(std::move(state));
  if (!handle.available()) return failure(kHostNotAvailable);
  return success();
}

Status change_host_state(HostStateSlot& slot, const std::function<Status(HostStateHandle&)>& change) {
  HostStateHandlePtr handle;
  Status status = success();
  {
    std::lock_guard lock(slot.mutex);
    // Both an empty slot and a handle whose instance is gone fail before `change` runs.
    if (!slot.handle || !slot.handle->available()) return failure(kHostNotAvailable);
    // The local copy of the shared pointer keeps the handle alive after the lock is released, even
    // if set_host_state_handle swaps the slot's handle in between.
    handle = slot.handle;
    status = change(*handle);
  }
  // Outside the lock: the handle may call into the host from here.
  if (status) handle->state_modified();
  return status;
}

bool host_available(HostStateSlot& slot) {
  std::lock_guard lock(slot.mutex);
  // Only checks for a non-null handle, not available(), so a handle whose instance is gone still
  // counts here.
  return slot.handle != nullptr;
}

void host_state_modified(HostStateSlot& slot) {
  HostStateHandlePtr handle;
  {
    std::lock_guard lock(slot.mutex);
    // The handle is copied under the lock, and the host is called with the lock already released.
    handle = slot.handle;
  }
  if (handle) handle->state_modified();
}

HostStateSlotHandle new_host_state_slot() { return std::make_shared<HostStateSlot>(); }

Status set_host_state_handle(HostStateSlot& slot, HostStateHandlePtr handle) {
  HostStateHandlePtr previous;
  {
    std::lock_guard lock(slot.mutex);
    previous = std::exchange(slot.handle, std::move(handle));
  }
  return success();  // the earlier handle is released here, outside the lock
}

std::string json_string_text(std::string_view text) { return json::quote(text); }

Status store_file_pool(HostStateSlot& slot, std::string_view pool_json) {
  return update_field(slot, "flpool", json_string_text(pool_json), "File pool field missing from plugin state");
}

Status store_quant_file_path(HostStateSlot& slot, const std::filesystem::path& path) {
  const std::string text = platform::utf8_of(path);
  // A path whose UTF-8 form is invalid is rejected before the slot is touched.
  if (!is_valid_utf8(text)) return failure("Invalid path encoding");
  return update_field(slot, "qntcst", json_string_text(text),
                      "Quantization file field missing from plugin state");
}

Status store_morph_exclusions(HostStateSlot& slot, std::string_view exclusions_json) {
  return update_field(slot, "morphex", json_string_text(exclusions_json),
                      "Morph exclusion field missing from plugin state");
}

Status reapply_host_state(HostStateSlot& slot) {
  return change_host_state(slot, [](HostStateHandle& handle) -> Status {
    MV_TRY_ASSIGN(HostState read, read_host_state(handle));
    // The JSON round trip still runs, so a state that cannot be copied that way fails and nothing
    // is handed back.
    MV_TRY_ASSIGN(HostState state, copy_through_json(read));
    return write_host_state(handle, std::move(state));
  });
}

std::optional<std::string> quant_path_text(std::string_view field_text) {
  json::Reader r(field_text);
  auto text = r.read_string();
  std::string path;
  // First the text is tried as exactly one JSON string. For example, the field text "a/b.txt" in
  // quotes gives a/b.txt.
  if (text && r.finish()) {
    path = std::move(text).value();
  } else {
    // Otherwise every leading and trailing quotation mark is cut off. A text made only of
    // quotation marks, such as three of them, leaves the path empty and gives none.
    auto first = field_text.find_first_not_of('"');
    auto last = field_text.find_last_not_of('"');
    if (first != std::string_view::npos) path = std::string(field_text.substr(first, last - first + 1));
  }
  if (path.empty()) return std::nullopt;
  return path;
}

Result<std::optional<std::string>> read_quant_file_path(HostStateSlot& slot) {
  // The lock is held for the whole read, without going through change_host_state, so no
  // state_modified notice is sent.
  std::lock_guard lock(slot.mutex);
  if (!slot.handle) return failure(kHostNotAvailable);
  // Only a null handle is checked above; read_host_state reports an instance that is gone.
  MV_TRY_ASSIGN(HostState read, read_host_state(*slot.handle));
  auto state = copy_through_json(read);
  // A state that fails the JSON round trip counts as "no path", not as an error, and so does a
  // missing field below.
  if (!state) return std::optional<std::string>{};
  auto field = state.value().fields.find("qntcst");
  if (field == state.value().fields.end()) return std::optional<std::string>{};
  return quant_path_text(field->second);
}

std::optional<CurrentPreset> current_preset(const CurrentPresetSlot& slot) {
  std::string text = slot->read();
  if (text::is_blank(text)) return std::nullopt;
  return CurrentPreset{preset::preset_name_from_path_text(text), text};
}

void set_current_preset(const CurrentPresetSlot& slot, std::string text) { slot->replace(std::move(text)); }

void set_current_preset(const CurrentPresetSlot& slot, const std::filesystem::path& path) {
  slot->replace(path_text(path));
}

// Replacing the text with an empty one makes current_preset report none.
void clear_current_preset(const CurrentPresetSlot& slot) { slot->replace({}); }

}  // namespace morvane::ui
