#include "platform/message_box.hpp"

namespace morvane::platform {

std::vector<std::string> message_box_command(const std::string& title, const std::string& text) {
  // "--opt=value" keeps a title or text that starts with "-" from being read
  // as an option; with --no-markup zenity shows the text exactly as given.
  return {"zenity", "--error", "--no-markup", "--title=" + title, "--text=" + text};
}

}  // namespace morvane::platform
