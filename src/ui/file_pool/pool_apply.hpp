#pragma once
// Opening the file-pool editor and acting on its frame's action. Apply hands
// the pool text to the host on the editor's state-change queue (behind any
// preset load), since setting the state can re-run activation (decoding the
// whole pool) or wait on the host-state lock; the UI thread never waits for
// it.
#include "plugin/grain_params.hpp"
#include "ui/editor/background_task.hpp"
#include "ui/editor/preset_handlers.hpp"
#include "ui/file_pool/pool_editor.hpp"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace morvane::ui {

struct PendingPoolApply {
  std::string pool_json;      // the text being applied
  BackgroundTask<bool> done;  // true once stored; false when it failed or never ran
  // Set as the store returns: a finished Apply without it never ran (a
  // state the host loaded itself dropped it) or threw, and nobody was told.
  std::shared_ptr<std::atomic<bool>> ran = std::make_shared<std::atomic<bool>>(false);
};

// apply_file_pool on the context's queue, after everything queued before it.
PendingPoolApply spawn_apply_file_pool(const PresetContext& context, std::string pool_json);

// Once per frame: forgets a finished Apply. One that never ran gives its
// list back as an edit not yet applied: to the editor reopened with it, or,
// when one is open, by measuring that editor against the pool now in force
// (so closing it asks first).
void poll_pool_apply(std::optional<FilePoolEditor>& editor, const GrainParams& params,
                     std::optional<PendingPoolApply>& applying);

// The "File Pool" button: a fresh editor (replacing an open one) with the
// pool of an Apply still on its way to the host, else the `flpool` text.
void file_pool_button_clicked(std::optional<FilePoolEditor>& editor, const GrainParams& params,
                              const std::optional<PendingPoolApply>& applying);

// The per-frame update's part: Keep does nothing; Apply starts the store and
// drops the editor; Close drops it (and with it a running operation's
// receiving end).
void act_on_pool_action(std::optional<FilePoolEditor>& editor, PoolEditorAction action,
                        const PresetContext& context, std::optional<PendingPoolApply>& applying);

}  // namespace morvane::ui
