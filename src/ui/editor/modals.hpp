#pragma once
// The update notice: a modal over the whole editor with the notice text, a
// "Release Notes" link and the buttons "Later" and "Get Update". Any way out
// clears the ModalState, so a notice shows at most once. Log target:
// morvane::ui::editor::modals.
#include <functional>
#include <string>

#include "ui/editor/editor_window_state.hpp"
#include "ui/toolkit/ui.hpp"

namespace morvane::ui {

// Opens a web address with the desktop's default handler. It must not
// block: `failed` is called (on any thread) with the reason when it could
// not be opened.
using UrlOpener = std::function<void(std::string url, std::function<void(std::string reason)> failed)>;

// The system's default handler (platform/default_handler.hpp) on a thread of
// its own; a start failure or a non-zero exit of xdg-open is a failure.
void open_url_on_own_thread(std::string url, std::function<void(std::string reason)> failed);

std::string release_notes_url();
std::string account_url();

void show_modals(Frame& frame, ModalState& modal_state, const UrlOpener& open_url);
void update_notification_buttons(Ui& ui, const std::string& text, ModalState& modal_state,
                                 const UrlOpener& open_url);

}  // namespace morvane::ui
