#pragma once
// The sliders as drawn widgets: the single-value slider (float and integer),
// the range slider with its stacked entries, and the readout that turns into
// a text field. Each slider's id comes from its parameter's id, so a row that
// swaps its parameter (Density / Bar Division) never hands one slider's drag
// to the other. Every host call goes through the gesture tracker.
#include <cstdint>
#include <optional>
#include <string>

#include "ui/toolkit/gestures.hpp"
#include "ui/toolkit/ui.hpp"
#include "ui/widgets/range_slider.hpp"
#include "ui/widgets/sliders.hpp"
#include "ui/widgets/value_entry.hpp"

namespace morvane::ui {

// `float_slider` and `int_slider`: the 160-point track, then its readout.
Response value_slider(Ui& ui, const SliderParam& param, GestureTracker& setter,
                      const std::optional<std::string>& morph_enabled_id, bool editable);

// The readout / text field of `entry`; `box` gives it a fixed size with its
// text centred (the stacked range entries), else it is sized by its text.
struct EntryIds {
  WidgetId focus;
  WidgetId buffer;
};
EntryIds entry_ids(WidgetId widget, const char* focus_text, const char* buffer_text);
Response value_entry_field(Ui& ui, const ValueEntry& entry, EntryIds ids, Point margin, GestureTracker& setter,
                           std::optional<Point> box = std::nullopt);

// The range slider; `file_count` only for Sound File.
Response range_slider(Ui& ui, const SliderParam& value, const SliderParam& range, bool toggle,
                      std::optional<std::uint64_t> file_count, GestureTracker& setter,
                      const std::optional<std::string>& morph_enabled_id);

}  // namespace morvane::ui
