#pragma once
// Everything the editor's toolkit layer keeps for one drawing context: widget
// memory, the fonts baked into its atlas, the base style, the press in
// progress, open popups, modal order and animations.
#include <optional>
#include <vector>

#include "ui/toolkit/fonts.hpp"
#include "ui/toolkit/memory.hpp"
#include "ui/toolkit/style.hpp"

namespace morvane::ui {

// The primary-button press that one widget owns from press to release.
struct Press {
  WidgetId id = 0;
  bool dragging = false;
  bool click_cancelled = false;
  bool double_press = false;
  double start_time = 0.0;
  // The last frame time that saw the button still down. A release can wait
  // in the input queue for a slow frame: how long the press lasted is known
  // only up to the frame before the one that delivers the release.
  double held_until = 0.0;
};

struct ToolkitState {
  Memory memory;
  FontTable fonts;
  bool fonts_installed = false;
  Style style = default_style();

  Press press;
  WidgetId secondary_press = 0;
  std::optional<WidgetId> open_popup;
  std::vector<WidgetId> modals_last_frame;  // in drawing order: the last one is topmost
  double last_pointer_move = 0.0;
};

}  // namespace morvane::ui
