#pragma once
// The drawing of the file-pool editor: the "File Pool" button of the lower
// row, the modal window with its buttons, scrolled rows, drag-and-drop
// reorder and the confirmations. Every decision is pool_editor's.
#include <optional>
#include <string_view>

#include "ui/file_pool/pool_apply.hpp"
#include "ui/file_pool/pool_editor.hpp"
#include "ui/toolkit/ui.hpp"

namespace morvane::ui {

// The 70 x 68 folder button; its response.
Response file_pool_button(Ui& ui);

// The lower row's column, drawn every frame: first the last Apply's end
// (poll_pool_apply), then 38 points down, the button, its hover text; a
// click opens a fresh editor.
void file_pool_column(Ui& ui, std::optional<FilePoolEditor>& editor, const GrainParams& params,
                      std::optional<PendingPoolApply>& applying);

// Once per frame while the editor is open: polls its file operation, draws
// the modal and its questions, and gives the frame's action.
PoolEditorAction draw_file_pool_modal(Frame& frame, FilePoolEditor& editor);

// A question over everything: the message, then cancel and confirm.
ConfirmAnswer confirm_modal(Frame& frame, std::string_view id, std::string_view message,
                            std::string_view cancel_label, std::string_view confirm_label, float button_width);

inline constexpr const char* kFilePoolModalId = "file_pool_editor_modal";

}  // namespace morvane::ui
