/*
 * Shows the hint text for `key` as a tooltip while the pointer hovers the widget behind
 * `response`, in a rounded frame of monospace text at least 350 points wide.
 */
#include "ui/widgets/hint_tooltip.hpp"

#include "ui/widgets/hints.hpp"
#include "ui/toolkit/containers.hpp"
#include "ui/widgets/widget_bridge.hpp"

namespace morvane::ui {

void hint_tooltip(Ui& ui, const Response& response, std::string_view key) {
  const FrameStyle look{{kHintMargin, kHintMargin}, kHintFill, kHintRounding, {}};
  tooltip_on_hover(ui, response, look, [&](Ui& inner) {
    inner.set_min_width(kHintMinWidth);
    inner.label(tooltip_for(key), {kHintFontSize, FontFamily::Monospace}, kHintText, kHintMinWidth);
  });
}

}  // namespace morvane::ui
