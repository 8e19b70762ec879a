#include "platform/default_handler.hpp"

#include "platform/run_program.hpp"

namespace morvane::platform {

// Runs xdg-open and waits for it to finish. A nonzero exit becomes a failure that names the status
// and, when there is any, xdg-open's error output.
Status open_with_default_handler(const std::string& target) {
  const auto outcome = run_program({"xdg-open", target});
  if (!outcome) return failure(outcome.error());
  if (outcome.value().exit_status == 0) return success();
  std::string reason = "xdg-open exited with status " + std::to_string(outcome.value().exit_status);
  if (!outcome.value().error_output.empty()) reason += ": " + outcome.value().error_output;
  return failure(std::move(reason));
}

}  // namespace morvane::platform
