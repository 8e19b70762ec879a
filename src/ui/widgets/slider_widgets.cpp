/*
 * Draws the sliders through the toolkit, one frame at a time. Each slider allocates its track,
 * reads the pointer response, loads its per-id memory, runs the frame-independent input logic from
 * sliders / range_slider, stores the memory back, paints, then draws its readouts. A readout is
 * painted text until it takes the focus, when a text field is raised over it. `value_entry_frame`
 * decides what becomes of the buffer and the focus, and those outcomes are applied only after
 * drawing.
 */
#include "ui/widgets/slider_widgets.hpp"

#include <algorithm>

#include "ui/toolkit/containers.hpp"
#include "ui/toolkit/text_field.hpp"
#include "ui/widgets/widget_bridge.hpp"

namespace morvane::ui {
namespace {

constexpr FontId kEntryFont{kEntryFontSize, FontFamily::Monospace};
const Point kRangeEntryMargin(2.0f, 0.0f);

// Hashes a field name together with the widget id, so each slider's memory keys are distinct.
WidgetId key(WidgetId widget, const char* text) { return hash_id(text, widget); }

SliderMemory load_slider(const Memory& m, WidgetId id) {
  SliderMemory s;
  // Missing keys fall back to the same defaults `SliderMemory` has: no travel, start 0.5, no open
  // gesture.
  s.drag_amount = static_cast<float>(m.get_or<double>(key(id, "drag_amount"), 0.0));
  s.drag_norm_start = static_cast<float>(m.get_or<double>(key(id, "drag_norm_start"), 0.5));
  s.gesture_open = m.get_or<std::int64_t>(key(id, "gesture_open"), 0) != 0;
  return s;
}
void store_slider(Memory& m, WidgetId id, const SliderMemory& s) {
  m.set<double>(key(id, "drag_amount"), s.drag_amount);
  m.set<double>(key(id, "drag_norm_start"), s.drag_norm_start);
  m.set<std::int64_t>(key(id, "gesture_open"), s.gesture_open ? 1 : 0);
}

RangeSliderMemory load_range(const Memory& m, WidgetId id) {
  RangeSliderMemory r;
  // An absent key leaves the optional empty, so "no drag mode" and "no start x" survive a reload.
  if (auto mode = m.get<std::int64_t>(key(id, "drag_mode"))) r.drag_mode = static_cast<DragMode>(*mode);
  if (auto x = m.get<double>(key(id, "drag_start_x"))) r.drag_start_x = static_cast<float>(*x);
  r.open_gestures = static_cast<std::uint8_t>(m.get_or<std::int64_t>(key(id, "open_gestures"), 0));
  return r;
}
void store_range(Memory& m, WidgetId id, const RangeSliderMemory& r) {
  // Empty optionals and a zero count remove their key rather than storing a value, which keeps
  // absence meaning the same thing to `load_range`.
  if (r.drag_mode) m.set<std::int64_t>(key(id, "drag_mode"), static_cast<std::int64_t>(*r.drag_mode));
  else m.remove(key(id, "drag_mode"));
  if (r.drag_start_x) m.set<double>(key(id, "drag_start_x"), *r.drag_start_x);
  else m.remove(key(id, "drag_start_x"));
  if (r.open_gestures != 0) m.set<std::int64_t>(key(id, "open_gestures"), r.open_gestures);
  else m.remove(key(id, "open_gestures"));
}

// A widget the toolkit no longer holds has had its gestures ended by the
// tracker; its memory must not claim them any more.
bool held_now(Ui& ui, WidgetId id) { return ui.frame().was_held(id); }

// 2 points across, and the style's button padding vertically.
Point readout_margin(const Ui& ui) { return Point(2.0f, ui.style().button_padding.y); }

// The entry font, made smaller where `text` would be wider than `width`.
FontId fitted_font(const Ui& ui, std::string_view text, float width) {
  const float natural = text_size(ui.frame().fonts(), text, kEntryFont).x;
  // Text that fits, or that measures zero width, keeps the entry font. Otherwise the size is
  // scaled by width/natural, never below half: natural 80 with width 60 gives 0.75 of the size,
  // and width 30 gives 0.5.
  if (natural <= width || natural <= 0.0f) return kEntryFont;
  return FontId{kEntryFont.size * std::max(0.5f, width / natural), kEntryFont.family};
}

// The stacked entries' box: 2h wide, or as wide as the widest text either
// entry can show, within the room the row leaves.
float stacked_entry_width(const Ui& column, const RangeEntries& entries, float h, float margin) {
  const FontTable& fonts = column.frame().fonts();
  float widest = 0.0f;
  // Measures every extreme readout of both entries, plus a margin on each side.
  for (const ValueEntry* entry : {&entries.high, &entries.low})
    for (const std::string& text : readout_extremes(*entry))
      widest = std::max(widest, text_size(fonts, text, kEntryFont).x + 2.0f * margin);
  const float room = column.max_rect().width();
  // The result is at least 2h. Above that it is the widest text, capped by the column's width. For
  // h=12, widest 50 and room 40, this gives max(24, 40) = 40.
  return std::max(2.0f * h, std::min(widest, room));
}

}  // namespace

EntryIds entry_ids(WidgetId widget, const char* focus_text, const char* buffer_text) {
  const WidgetId focus = key(widget, focus_text);
  // The buffer key is derived from the focus key, so two entries on one widget (min and max) never
  // share a buffer.
  return {focus, key(focus, buffer_text)};
}

Response value_entry_field(Ui& ui, const ValueEntry& entry, EntryIds ids, Point margin, GestureTracker& setter,
                           std::optional<Point> box) {
  EntryFrameInput input;
  // The field shows from the frame after the click, taking the focus then.
  input.focused = text_field_focused(ids.focus) || text_field_focus_pending(ui, ids.focus);
  Response r;
  if (input.focused) {
    // The text being edited lives in the toolkit memory between frames, and is empty the first
    // time.
    std::string text = ui.memory().get_or<std::string>(ids.buffer, std::string());
    const TextFieldLook look{kEntryFieldWidth, kEntryFont, {margin.x, margin.y}, kEntryFieldBackground,
                             kEntrySelection};
    // Wider than the readout it replaces: drawn over the neighbours it reaches.
    raised(ui, key(ids.focus, "raised"), text_field_size(ui.frame().fonts(), look),
           [&](Ui& field) { r = text_field(field, ids.focus, text, look); });
    const Frame& frame = ui.frame();
    // The edited text is passed to `value_entry_frame`, which decides whether to keep it as the
    // buffer or to act on Enter or Escape.
    input.edited_text = std::move(text);
    input.enter = frame.key_pressed(Key::Enter) || frame.key_pressed(Key::KeyPadEnter);
    input.escape = frame.key_pressed(Key::Escape);
  } else {
    const std::string shown = readout_text(entry);
    const Point text = text_size(ui.frame().fonts(), shown, kEntryFont);
    const Point size = box ? *box : Point(2.0f * margin.x + text.x, 2.0f * margin.y + text.y);
    // Only an editable or boxed readout senses clicks; any other readout only senses hover.
    const bool senses = entry.editable || box.has_value();
    const Rect rect = ui.allocate_rect(size);
    r = ui.interact(rect, key(ids.focus, "readout"), senses ? Sense::Click : Sense::Hover);
    input.readout_clicked = r.clicked;
    if (r.visible) {
      const Painter painter = ui.painter();
      // Boxed text is centred, with its font shrunk to fit the box less its margins.
      if (box)
        painter.text_centred(rect.centre(), shown, fitted_font(ui, shown, rect.width() - 2.0f * margin.x),
                             ui.text_colour());
      else
        painter.text(Point(rect.min.x + margin.x, rect.min.y + margin.y), shown, kEntryFont, ui.text_colour());
    }
  }
  // Applied after drawing: a focus request makes the field appear on a later frame.
  const EntryFrameOutcome out = value_entry_frame(entry, input, setter);
  if (out.store_buffer) ui.memory().set<std::string>(ids.buffer, *out.store_buffer);
  if (out.request_focus) request_text_field_focus(ui, ids.focus);
  if (out.release_focus) release_text_field_focus(ids.focus);
  return r;
}

Response value_slider(Ui& ui, const SliderParam& param, GestureTracker& setter,
                      const std::optional<std::string>& morph_enabled_id, bool editable) {
  const WidgetId id = ui.make_id(param.id());
  const Rect rect = ui.allocate_rect(Point(kSliderWidth, ui.style().interact_height));
  Response r = ui.interact(rect, id, Sense::ClickAndDrag);
  const PointerInput input = pointer_input(r, ui.frame());
  SliderMemory memory = load_slider(ui.memory(), id);
  // Clearing this before the input runs means a new drag does not end a gesture the tracker has
  // already ended.
  if (!held_now(ui, id)) memory.gesture_open = false;
  const bool changed = value_slider_input({param, morph_enabled_id}, rect, input, memory, setter, id);
  // Stored every frame, so the next frame starts from this frame's drag state.
  store_slider(ui.memory(), id, memory);
  if (changed) r.mark_changed();
  if (r.visible)
    paint(ui.painter(), paint_value_slider(rect, param.normalized(), input, slider_colours(ui.style())));
  // The readout follows the track in the same layout, using the parameter's id for its focus and
  // buffer keys.
  value_entry_field(ui, ValueEntry{PlainEntry{}, param, morph_enabled_id, editable},
                    entry_ids(id, "kbd_focus", "value_entry"), readout_margin(ui), setter);
  return r;
}

Response range_slider(Ui& ui, const SliderParam& value, const SliderParam& range, bool toggle,
                      std::optional<std::uint64_t> file_count, GestureTracker& setter,
                      const std::optional<std::string>& morph_enabled_id) {
  const WidgetId id = ui.make_id(value.id());
  const Rect rect = ui.allocate_rect(Point(kSliderWidth, ui.style().interact_height));
  Response r = ui.interact(rect, id, Sense::ClickAndDrag);
  const PointerInput input = pointer_input(r, ui.frame());
  RangeSliderMemory memory = load_range(ui.memory(), id);
  // The range slider's count of open gestures is cleared for the same reason as the single
  // slider's flag.
  if (!held_now(ui, id)) memory.open_gestures = 0;
  const RangeSliderInputs slider{value, range, morph_enabled_id, toggle};
  const bool changed = range_slider_input(slider, rect, input, memory, setter, id);
  store_range(ui.memory(), id, memory);
  if (changed) r.mark_changed();
  if (r.visible)
    paint(ui.painter(), paint_range_slider(rect, value.normalized(), range.normalized(), toggle, input,
                                           memory, slider_colours(ui.style())));

  // The low entry uses the same ids in both the single and stacked forms, so its focus and buffer
  // keys do not change when `toggle` changes.
  const EntryIds low_ids = entry_ids(id, "min_kbd", "min_entry");
  if (!toggle) {
    // Without the toggle there is one entry, sized by its own text.
    value_entry_field(ui, single_range_entry(slider, file_count), low_ids, kRangeEntryMargin, setter);
    return r;
  }
  // The height of a sample text sets both the box height and the 2h minimum width.
  const float h = text_size(ui.frame().fonts(), range_entry_sample(file_count.has_value()), kEntryFont).y;
  const float row_height = ui.style().interact_height;
  ui.vertical_centered([&](Ui& column) {
    // Space above the entries, computed from the row height, the text height and the item spacing,
    // to place the pair vertically within the row.
    column.add_space(range_entries_top(row_height, h, column.style().item_spacing.y));
    const RangeEntries entries = range_entries(slider, file_count);
    const Point box(stacked_entry_width(column, entries, h, kRangeEntryMargin.x), h);
    // High is drawn above low, and both share one box so their texts line up.
    value_entry_field(column, entries.high, entry_ids(id, "max_kbd", "max_entry"), kRangeEntryMargin, setter, box);
    value_entry_field(column, entries.low, low_ids, kRangeEntryMargin, setter, box);
  });
  return r;
}

}  // namespace morvane::ui
