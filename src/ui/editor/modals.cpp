/*
 * Draws the update notice as a modal and opens its web addresses without blocking the UI thread.
 * show_modals draws only while modal_state holds a notice. Either button clears it in
 * update_notification_buttons, and so does the modal's own close. Addresses are built from
 * MORVANE_UPDATE_HOST and handed to the UrlOpener with a callback that logs any failure.
 */
#include "ui/editor/modals.hpp"

#include <fmt/format.h>

#include <array>
#include <string_view>

#include "platform/default_handler.hpp"
#include "platform/threads.hpp"
#include "ui/toolkit/containers.hpp"
#include "ui/widgets/buttons.hpp"
#include "ui/toolkit/palette.hpp"
#include "base/logging.hpp"

#ifndef MORVANE_UPDATE_HOST
#define MORVANE_UPDATE_HOST "updates.brenvolt.com"
#endif

namespace morvane::ui {

namespace {
constexpr const char* kTarget = "morvane::ui::editor::modals";
constexpr Color32 kLinkColour = Color32::rgb(106, 176, 255);
}  // namespace

std::string release_notes_url() { return fmt::format("https://{}/morvane/release-notes", MORVANE_UPDATE_HOST); }
std::string account_url() { return fmt::format("https://{}/account", MORVANE_UPDATE_HOST); }

void open_url_on_own_thread(std::string url, std::function<void(std::string reason)> failed) {
  // The work copies url and failed because the detached thread outlives this call. failed then
  // runs on that thread, or on the caller's thread when the spawn itself fails.
  auto work = [url, failed] {
    if (const Status opened = platform::open_with_default_handler(url); !opened) failed(opened.error());
  };
  if (const Status started = platform::try_spawn_detached("mv-open-url", work); !started)
    failed(started.error());
}

void update_notification_buttons(Ui& ui, const std::string& text, ModalState& modal_state,
                                 const UrlOpener& open_url) {
  ui.set_width(500.0f);
  ui.label(text, {16.0f, FontFamily::Proportional}, palette::light_text, 500.0f);
  ui.add_space(6.0f);
  // With Sense::Click the label reports hovers and clicks. While hovered, it is underlined along
  // its bottom edge.
  const Response link = ui.label("Release Notes", {12.0f, FontFamily::Proportional}, kLinkColour, 0.0f, Sense::Click);
  if (link.hovered) {
    const float y = link.rect.max.y;
    ui.painter().line_segment(Point(link.rect.min.x, y), Point(link.rect.max.x, y), {1.0f, kLinkColour});
  }
  if (link.clicked) {
    // The notice stays open; a failure is the toolkit's to report.
    open_url(release_notes_url(), [](std::string reason) {
      MV_LOG_WARN("morvane::ui::toolkit", "Could not open the release notes: {}", reason);
    });
  }
  ui.add_space(10.0f);
  constexpr std::array<std::string_view, 2> labels = {"Later", "Get Update"};
  // button_row gives the pressed index, 0 for Later and 1 for Get Update. Either one clears
  // modal_state, so the notice is gone from the next frame.
  if (const auto clicked = button_row(ui, labels, 110.0f)) {
    if (*clicked == 1)
      open_url(account_url(), [](std::string reason) { MV_LOG_ERROR(kTarget, "Failed to open URL: {}", reason); });
    modal_state.reset();
  }
  ui.add_space(10.0f);
}

void show_modals(Frame& frame, ModalState& modal_state, const UrlOpener& open_url) {
  if (!modal_state) return;
  // The text is copied first because a button may reset modal_state during the modal call, which
  // would destroy a string the lambda still reads.
  const std::string text = modal_state->text;
  const bool close = modal(frame, "update_notice_modal",
                           [&](Ui& ui) { update_notification_buttons(ui, text, modal_state, open_url); });
  // The modal's own close, given by its return value, clears the notice just as the buttons do.
  if (close) modal_state.reset();
}

}  // namespace morvane::ui
