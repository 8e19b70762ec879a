#pragma once
// Widget ids: what the toolkit knows an item, a window or a piece of widget
// memory by. Hashed from text or bytes under a parent id, so the same path
// gives the same id in every frame.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvane::ui {

using WidgetId = std::uint32_t;

WidgetId hash_id(std::string_view text, WidgetId seed = 0);
WidgetId hash_bytes(const void* data, std::size_t size, WidgetId seed = 0);

}  // namespace morvane::ui
