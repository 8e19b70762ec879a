/*
 * Resolves the per-user configuration folder and makes sure it exists. product_config_folder
 * appends a fixed three-level path to the platform's base. config_dir falls back to a temp
 * location when there is no base and tries to create the folder on each call. config_file_path
 * names the file inside it.
 */
#include "utilities/configuration/config_folder.hpp"

#include "platform/folders.hpp"
#include "platform/os_error.hpp"
#include "utilities/general/error_dialog.hpp"
#include "base/logging.hpp"

#include <atomic>
#include <string>

namespace morvane {
namespace fs = std::filesystem;

namespace {
constexpr char kTarget[] = "morvane::utilities::configuration";
}

std::optional<fs::path> product_config_folder() {
  auto base = platform::config_base_folder();
  if (!base) return std::nullopt;
  return *base / "Brenvolt" / "config" / "morvane";
}

fs::path config_dir() {
  fs::path folder;
  if (auto product = product_config_folder()) {
    folder = *product;
  } else {
    MV_LOG_ERROR(kTarget, "Could not determine config directory; falling back to temp dir");
    auto temp = platform::private_temp_folder();
    // Without a private temp folder the path below cannot be created either,
    // which the steps below report.
    folder = temp ? *temp / "morvane"
                  : platform::per_user_temp_folder_path() / "morvane";
  }

  std::error_code ec;
  // Creation is tried when the folder is not found or its status cannot be read; an existing
  // folder is left as it is.
  if (fs::status(folder, ec).type() == fs::file_type::not_found || ec) {
    if (!fs::create_directories(folder, ec) && ec) {
      MV_LOG_ERROR(kTarget, "Could not create Morvane configuration directory: {}",
                   platform::os_error_text(ec.value()));
      // exchange lets only the first failing call in the process, on any thread, show the dialog.
      static std::atomic<bool> dialog_shown{false};
      if (!dialog_shown.exchange(true))
        show_support_error("Error: Could not use or create Morvane configuration directory.");
    }
  }
  return folder;
}

fs::path config_file_path() { return config_dir() / "config"; }

}  // namespace morvane
