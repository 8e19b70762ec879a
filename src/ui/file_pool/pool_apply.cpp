/*
 * Connects the file-pool editor's Apply to the host. Apply queues apply_file_pool on the preset
 * context's state-change queue and keeps a PendingPoolApply, whose `ran` flag is shared with the
 * queued closure. Each frame, poll_pool_apply forgets a finished Apply. If the flag shows its body
 * never ran, the applied text goes back into an editor as an edit that has not been applied.
 */
#include "ui/file_pool/pool_apply.hpp"

#include "ui/editor/handlers.hpp"
#include "utilities/file_pool/pool_json.hpp"
#include "base/logging.hpp"

namespace morvane::ui {
namespace {

constexpr const char* kApplyLog = "morvane::ui::file_pool";

}  // namespace

PendingPoolApply spawn_apply_file_pool(const PresetContext& context, std::string pool_json) {
  // The text is copied here, not moved, because the original is moved into the closure. The
  // pending record keeps its own copy for reopening the editor.
  PendingPoolApply pending{pool_json, {}};
  pending.done = queue_state_change<bool>(
      context,
      [slot = context.slot, text = std::move(pool_json), ran = pending.ran] {
        const bool stored = apply_file_pool(*slot, text);
        // Set only after apply_file_pool returns, so a throw from it leaves the flag false.
        ran->store(true);
        return stored;
      },
      false, "file pool", "Apply File Pool Failed");
  return pending;
}

void poll_pool_apply(std::optional<FilePoolEditor>& editor, const GrainParams& params,
                     std::optional<PendingPoolApply>& applying) {
  // Nothing is done while there is no Apply or while it is still running.
  if (!applying || !applying->done.finished()) return;
  const bool ran = applying->ran->load();
  // The text is moved out before reset destroys the pending record.
  std::string text = std::move(applying->pool_json);
  applying.reset();
  // Once the store has run, whatever its result, nothing more happens here.
  if (ran) return;
  MV_LOG_WARN(kApplyLog, "File pool Apply did not run: the pool is unchanged, the editor keeps the list");
  if (!editor) editor = open_file_pool_editor(text);
  // Measuring against the pool now in `flpool` makes the returned list count as unapplied.
  editor->entries_at_open = pool_from_json(pool_field_text(params));
}

void file_pool_button_clicked(std::optional<FilePoolEditor>& editor, const GrainParams& params,
                              const std::optional<PendingPoolApply>& applying) {
  // Pending text is used only while its Apply is still running. Once it has finished, the editor
  // opens from the `flpool` parameter.
  const std::string* text = applying && !applying->done.finished() ? &applying->pool_json : nullptr;
  // The old editor is destroyed before the new one is made.
  editor.reset();
  editor = open_file_pool_editor(params, text);
}

void act_on_pool_action(std::optional<FilePoolEditor>& editor, PoolEditorAction action,
                        const PresetContext& context, std::optional<PendingPoolApply>& applying) {
  if (std::holds_alternative<PoolEditorKeep>(action)) return;
  // A new Apply replaces any earlier PendingPoolApply, which is then no longer polled.
  if (auto* apply = std::get_if<PoolEditorApply>(&action))
    applying = spawn_apply_file_pool(context, std::move(apply->pool_json));
  editor.reset();
}

}  // namespace morvane::ui
