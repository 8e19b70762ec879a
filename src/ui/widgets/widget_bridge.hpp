#pragma once
// Between the toolkit and the widgets' logic: a response read as pointer
// input, the logic's paint lists handed to the painter, and its host calls
// sent through the gesture tracker.
#include "ui/toolkit/gestures.hpp"
#include "ui/toolkit/ui.hpp"
#include "ui/widgets/host_calls.hpp"
#include "ui/widgets/paint_list.hpp"
#include "ui/widgets/pointer_input.hpp"
#include "ui/widgets/sliders.hpp"

namespace morvane::ui {

PointerInput pointer_input(const Response& response, Frame& frame);

void paint(const Painter& painter, const PaintList& list);

// Sends `calls` in order. A begin whose end is in the same list is a
// gesture of its own; a begin or end without its partner belongs to the drag
// of `owner`, so the tracker ends it once that widget is no longer held.
void send_widget_calls(GestureTracker& setter, const HostCalls& calls, WidgetId owner);

// The three slider colours as a row's style holds them: track (idle fill),
// value fill (selection fill), border (pressed fill).
SliderColours slider_colours(const Style& style);

}  // namespace morvane::ui
