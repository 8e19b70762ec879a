#pragma once
// The single-value slider (float and integer): what one frame of pointer
// input sends to the host through the gesture tracker, and what it paints.
// The drawing code allocates the 160-point track, feeds the toolkit's
// response in, paints the list, then draws the readout. `owner` is the
// slider's id: the gesture of its drag is held by it, so the tracker ends it
// should the drag end unseen.
#include <optional>
#include <string>

#include "ui/toolkit/gestures.hpp"
#include "ui/widgets/paint_list.hpp"
#include "ui/widgets/pointer_input.hpp"
#include "ui/widgets/slider_param.hpp"

namespace morvane::ui {

inline constexpr float kSliderWidth = 160.0f;
inline constexpr float kHandleWidth = 5.0f;
// Normalized travel per point of a Shift (fine) drag: 100 points give 0.15.
inline constexpr float kFineDragPerPoint = 0.0015f;

inline constexpr Color32 kHandleColour{172, 137, 86, 200};
inline constexpr Color32 kHandleHighlight{180, 143, 75, 180};

// The three colours a slider takes from the style of its row.
struct SliderColours {
  Color32 track;
  Color32 fill;
  Color32 outline;
};
inline constexpr SliderColours kParameterRowColours{{28, 28, 31}, {65, 51, 40, 120}, {28, 28, 31}};

// Kept per slider in the toolkit's per-id memory while the context lives.
struct SliderMemory {
  float drag_amount = 0.0f;      // "drag_amount": points travelled in a fine drag
  float drag_norm_start = 0.5f;  // "drag_norm_start": value when the fine drag began
  bool gesture_open = false;     // a drag began a gesture that its stop must end
};

struct SliderInputs {
  const SliderParam& param;
  std::optional<std::string> morph_enabled_id;
};

// One frame of `float_slider` / `int_slider` input on the track `track`;
// whether the response is to be marked changed.
bool value_slider_input(const SliderInputs& slider, const Rect& track, const PointerInput& input,
                        SliderMemory& memory, GestureTracker& setter, WidgetId owner);

// Ends the gesture a drag left open.
void end_open_gesture(const SliderParam& param, SliderMemory& memory, GestureTracker& setter, WidgetId owner);

// The slider painted at normalized value `n`.
PaintList paint_value_slider(const Rect& track, float n, const PointerInput& input, const SliderColours& colours);

// Fill and handle of one value (nothing at 0); shared with the range slider.
void paint_single_value(PaintList& out, const Rect& track, float n, const PointerInput& input,
                        const SliderColours& colours);

}  // namespace morvane::ui
