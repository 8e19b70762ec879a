#pragma once
// A minimal editor content that stands in for the real panels until they
// are merged: the 840 x 700 background, a square power button that sends
// On/Off to the host as one gesture, and a hints square whose state
// outlives the window (as the editor's state does).
#include <memory>

#include "plugin/grain_params.hpp"
#include "ui/toolkit/editor_content.hpp"

namespace morvane::ui {

struct PlaceholderLayout {
  // Top-left corners and sizes in points.
  static constexpr float power_x = 258.0f, power_y = 38.0f, power_size = 44.0f;
  static constexpr float hints_x = 780.0f, hints_y = 10.0f, hints_w = 40.0f, hints_h = 20.0f;
};

std::unique_ptr<EditorContent> new_placeholder_content(GrainParamsHandle params);

}  // namespace morvane::ui
