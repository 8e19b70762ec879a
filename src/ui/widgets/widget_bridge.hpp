#pragma once
// Between the toolkit and the widgets' logic: a response read as pointer
// input, and the logic's paint lists handed to the painter.
#include "ui/toolkit/ui.hpp"
#include "ui/widgets/paint_list.hpp"
#include "ui/widgets/pointer_input.hpp"
#include "ui/widgets/sliders.hpp"

namespace morvane::ui {

PointerInput pointer_input(const Response& response, Frame& frame);

void paint(const Painter& painter, const PaintList& list);

// The three slider colours as a row's style holds them: track (idle fill),
// value fill (selection fill), border (pressed fill).
SliderColours slider_colours(const Style& style);

}  // namespace morvane::ui
