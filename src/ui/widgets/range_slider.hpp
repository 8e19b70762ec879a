#pragma once
// The range slider: a value parameter (low end) and a range parameter (high
// end) on one track, with either handle or the span between them dragged.
// Its input step, painting and the two stacked entries, as data.
#include <cstdint>
#include <optional>
#include <string>

#include "ui/widgets/sliders.hpp"
#include "ui/widgets/value_entry.hpp"

namespace morvane::ui {

enum class DragMode : std::uint8_t { Low = 0, Span = 1, High = 2 };

// Which part of the range a pointer at `x` grabs; `xa` and `xb` are the
// value and range handles' positions and `d` = `xb` - `xa`.
DragMode pick_range_handle(float x, float xa, float xb, float d);

inline constexpr Color32 kSpanHighlight{42, 35, 23, 60};

// Bits of "open_gestures".
inline constexpr std::uint8_t kValueGestureOpen = 1;
inline constexpr std::uint8_t kRangeGestureOpen = 2;

// Kept per range slider in the toolkit's per-id memory.
struct RangeSliderMemory {
  std::optional<DragMode> drag_mode;  // "drag_mode", chosen at each press
  std::optional<float> drag_start_x;  // "drag_start_x", pointer x of the last frame of a span drag
  std::uint8_t open_gestures = 0;     // "open_gestures", removed at drag stop
};

struct RangeSliderInputs {
  const SliderParam& value;  // low end; the only value while the toggle is off
  const SliderParam& range;  // high end
  std::optional<std::string> morph_enabled_id;
  bool toggle = false;  // the pair's range toggle
};

struct HandlePositions {
  float xa, xb, d;
};
HandlePositions handle_positions(const Rect& track, float a, float b);

// One frame of input, sent through the tracker (`owner`: the slider's id,
// which holds its drag's gestures); whether the response is to be marked
// changed.
bool range_slider_input(const RangeSliderInputs& slider, const Rect& track, const PointerInput& input,
                        RangeSliderMemory& memory, GestureTracker& setter, WidgetId owner);

// Ends the gestures a drag left open.
void end_open_gestures(const RangeSliderInputs& slider, RangeSliderMemory& memory, GestureTracker& setter,
                       WidgetId owner);

PaintList paint_range_slider(const Rect& track, float a, float b, bool toggle, const PointerInput& input,
                             const RangeSliderMemory& memory, const SliderColours& colours);

// The stacked entries shown while the toggle is on (high above low), and the
// single readout while it is off. `file_count` is given for Sound File only.
struct RangeEntries {
  ValueEntry high;  // ids "max_kbd" / "max_entry"
  ValueEntry low;   // ids "min_kbd" / "min_entry"
};
RangeEntries range_entries(const RangeSliderInputs& slider, std::optional<std::uint64_t> file_count);
ValueEntry single_range_entry(const RangeSliderInputs& slider, std::optional<std::uint64_t> file_count);

// Sample text that sizes the entry boxes (2h wide, h high, h its height).
inline const char* range_entry_sample(bool sound_file) { return sound_file ? "0 / 00" : "0.00"; }
// Space above the stacked entries, rounded to 1/32 point.
float range_entries_top(float row_height, float sample_height, float item_spacing_y);

}  // namespace morvane::ui
