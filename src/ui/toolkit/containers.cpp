#include "ui/toolkit/containers.hpp"

#include <fmt/format.h>

namespace morvane::ui {

FrameStyle popup_frame(const Style& style) {
  return FrameStyle{{style.menu_margin, style.menu_margin}, style.visuals.window_fill, style.visuals.window_rounding,
                    style.visuals.window_stroke};
}

namespace detail {

std::string window_name(std::string_view kind, ImGuiID id) { return fmt::format("##{}_{:08x}", kind, id); }

}  // namespace detail
}  // namespace morvane::ui
