#pragma once
// The readout next to a slider that turns into a text field: its texts, the
// application of a typed text, and its per-frame step (click to edit, Enter
// applies, Escape or any other loss of focus discards).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "ui/toolkit/colour.hpp"
#include "ui/toolkit/geometry.hpp"
#include "ui/toolkit/gestures.hpp"
#include "ui/widgets/slider_param.hpp"

namespace morvane::ui {

// The parameter selects one of `count` files; the readout shows a 1-based index.
struct IndexEntry {
  std::optional<std::uint64_t> min;
  std::optional<std::uint64_t> max;
  std::uint64_t count = 0;
};
// The low end of a range: a typed value is limited to at most `bound` (normalized).
struct LowEntry {
  float bound = 1.0f;
};
// The high end of a range: a typed value is limited to at least `bound` (normalized).
struct HighEntry {
  float bound = 0.0f;
};
// A plain parameter value.
struct PlainEntry {};

using EntryKind = std::variant<PlainEntry, IndexEntry, LowEntry, HighEntry>;

struct ValueEntry {
  EntryKind kind;
  SliderParam param;
  std::optional<std::string> morph_enabled_id;  // switched off before a typed value applies
  bool editable = true;
};

// The 1-based file that a normalized value selects among `count` files,
// worked out in single precision as the engine picks its file; 1 for no files.
std::uint64_t file_index(float normalized, std::uint64_t count);

// An index entry's text: optional "+", then decimal digits only, white space
// around allowed; none for anything else or a number beyond 64 bits.
std::optional<std::uint64_t> read_index_text(std::string_view text);

// The normalized value to store for file `index` (1-based) of `count`: the
// centre of that file's share, so that the file shown and played is the one
// typed. The parameter snaps stored values to its step; when the centre
// snaps out of the share, another stored value inside it is taken if one
// exists (a step coarser than the shares leaves some files unreachable).
float index_entry_normalized(std::uint64_t index, std::uint64_t count, const SliderParam& param);

std::string readout_text(const ValueEntry& entry);
// What the readout shows at either end of its range: its widest texts.
std::array<std::string, 2> readout_extremes(const ValueEntry& entry);
std::string entry_text(const ValueEntry& entry);

// Applies a typed text through the tracker: nothing when it cannot be read
// (false); else Morph Enabled switched off with a gesture of its own, then
// the value as one complete gesture (sent even when it equals the current
// value).
bool parse_entered_value(const ValueEntry& entry, std::string_view text, GestureTracker& setter);

// One frame of the readout / text field.
struct EntryFrameInput {
  bool focused = false;          // the text field has the keyboard focus
  bool readout_clicked = false;  // primary click (or keyboard activation) on the readout
  bool enter = false;
  bool escape = false;
  std::string edited_text;  // the field's text after this frame's editing
};
struct EntryFrameOutcome {
  bool request_focus = false;  // show the text field from the next frame, all text selected
  bool release_focus = false;
  std::optional<std::string> store_buffer;  // text to keep under the entry's buffer id
};
// An Enter applies the text through the tracker.
EntryFrameOutcome value_entry_frame(const ValueEntry& entry, const EntryFrameInput& input, GestureTracker& setter);

// Looks of the readout and its text field.
inline constexpr float kEntryFieldWidth = 90.0f;
inline constexpr float kEntryFontSize = 14.0f;
inline constexpr Color32 kEntryFieldBackground{64, 61, 56};
inline constexpr Color32 kEntrySelection{106, 138, 165};

}  // namespace morvane::ui
