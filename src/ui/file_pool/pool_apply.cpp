#include "ui/file_pool/pool_apply.hpp"

#include "ui/editor/handlers.hpp"

namespace morvane::ui {

PendingPoolApply spawn_apply_file_pool(const PresetContext& context, std::string pool_json) {
  auto done = queue_state_change<bool>(
      context, [slot = context.slot, text = pool_json] { return apply_file_pool(*slot, text); }, false,
      "file pool", "Apply File Pool Failed");
  return {std::move(pool_json), std::move(done)};
}

void file_pool_button_clicked(std::optional<FilePoolEditor>& editor, const GrainParams& params,
                              const std::optional<PendingPoolApply>& applying) {
  const std::string* text = applying && !applying->done.finished() ? &applying->pool_json : nullptr;
  editor.reset();
  editor = open_file_pool_editor(params, text);
}

void act_on_pool_action(std::optional<FilePoolEditor>& editor, PoolEditorAction action,
                        const PresetContext& context, std::optional<PendingPoolApply>& applying) {
  if (std::holds_alternative<PoolEditorKeep>(action)) return;
  if (auto* apply = std::get_if<PoolEditorApply>(&action))
    applying = spawn_apply_file_pool(context, std::move(apply->pool_json));
  editor.reset();
}

}  // namespace morvane::ui
