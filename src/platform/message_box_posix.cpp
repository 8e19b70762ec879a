/*
 * Shows the error box by running zenity through run_program and turns its exit status into a
 * Status, using zenity's own error output as the failure's detail.
 */
#include "platform/message_box.hpp"

#include "platform/run_program.hpp"

namespace morvane::platform {

Status show_message_box(const std::string& title, const std::string& text) {
  auto outcome = run_program(message_box_command(title, text));
  if (!outcome) return failure(outcome.error());
  // 0: OK, 1: closed by the window manager; anything else means no box.
  int status = outcome.value().exit_status;
  if (status == 0 || status == 1) return success();
  std::string detail = outcome.value().error_output;
  while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' ')) detail.pop_back();
  return failure("zenity ended with status " + std::to_string(status) + (detail.empty() ? "" : ": " + detail));
}

}  // namespace morvane::platform
