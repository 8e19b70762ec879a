#include "ui/toolkit/ids.hpp"

#include <imgui.h>
#include <imgui_internal.h>

namespace morvane::ui {

static_assert(sizeof(WidgetId) == sizeof(ImGuiID));

// The toolkit's own hash, so that our ids and the ids it makes for its own
// widgets under ours agree.
WidgetId hash_id(std::string_view text, WidgetId seed) {
  // A size of 0 would make the toolkit read up to a terminator.
  if (text.empty()) return ImHashStr("", 0, seed);
  return ImHashStr(text.data(), text.size(), seed);
}
WidgetId hash_bytes(const void* data, std::size_t size, WidgetId seed) { return ImHashData(data, size, seed); }

}  // namespace morvane::ui
