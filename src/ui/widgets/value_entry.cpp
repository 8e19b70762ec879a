/*
 * Supplies the texts and the typed-value handling for a slider's readout, which doubles as a text
 * field. An index entry works in 1-based file numbers; the other kinds go through the parameter's
 * own text conversions. `file_index` maps a stored normalized value to the file it selects.
 * `index_entry_normalized` inverts it, finding a stored value that maps back to the typed file.
 * `value_entry_frame` drives the editing cycle and reaches `parse_entered_value` only on Enter.
 */
#include "ui/widgets/value_entry.hpp"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "utilities/text/unicode_trim.hpp"
#include "utilities/general/overload.hpp"

namespace morvane::ui {
namespace {

// A count of zero is treated as one file, so share widths never divide by zero.
std::uint64_t effective_count(std::uint64_t count) { return count == 0 ? 1 : count; }

}  // namespace

// Example: with 4 files, 0.6 gives product 2.4, which truncates to 2, so file 3; 1.0 gives 4,
// clamped to 3, so file 4. A zero, negative or NaN product fails both tests and gives file 1.
std::uint64_t file_index(float normalized, std::uint64_t count) {
  if (count == 0) return 1;
  const float product = static_cast<float>(count) * normalized;
  std::uint64_t zero_based = 0;
  // Products at or above 2^64 would overflow the integer cast, so they take the last file
  // directly.
  if (product >= 18446744073709551616.0f) zero_based = count - 1;
  else if (product > 0.0f) zero_based = static_cast<std::uint64_t>(product);
  return std::min(zero_based, count - 1) + 1;
}

std::optional<std::uint64_t> read_index_text(std::string_view text) {
  text = text::trim_unicode_whitespace(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // The same test as value * 10 + digit <= UINT64_MAX, written so the check itself cannot
    // overflow.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

float index_entry_normalized(std::uint64_t index, std::uint64_t count, const SliderParam& param) {
  const std::uint64_t c = effective_count(count);
  // The point at `fraction` of the way through file `index`'s share; with 4 files, index 3 and 0.5
  // it is 2.5 / 4 = 0.625.
  const auto share_point = [&](double fraction) {
    return static_cast<float>((static_cast<double>(index - 1) + fraction) / static_cast<double>(c));
  };
  const float centre = share_point(0.5);
  const float stored = param.snapped(centre);
  // Snapping can move the centre into a neighbouring share, so the result is checked with the same
  // function the readout uses.
  if (file_index(stored, c) == index) return stored;
  // The step is about as wide as a share or wider: look across the share
  // for a stored value inside it, nearest the centre.
  constexpr int kProbes = 32;
  std::optional<float> best;
  // The probes sit at the middles of 32 equal slices of the share; the snapped candidate that
  // stays in the share and lies nearest the centre wins.
  for (int i = 0; i < kProbes; ++i) {
    const float candidate = param.snapped(share_point((i + 0.5) / kProbes));
    if (file_index(candidate, c) != index) continue;
    if (!best || std::fabs(candidate - centre) < std::fabs(*best - centre)) best = candidate;
  }
  // When no candidate lands in the share, the snapped centre is returned even though it selects
  // another file.
  return best.value_or(stored);
}

std::string readout_text(const ValueEntry& entry) {
  if (const auto* index = std::get_if<IndexEntry>(&entry.kind))
    return fmt::format("{} / {}", file_index(entry.param.normalized(), index->count), index->count);
  return entry.param.display_text();
}

std::array<std::string, 2> readout_extremes(const ValueEntry& entry) {
  if (const auto* index = std::get_if<IndexEntry>(&entry.kind)) {
    const std::uint64_t count = index->count;
    // The upper text uses at least 1, so with no files the extremes are "1 / 0" and "1 / 0",
    // matching `file_index` returning 1.
    return {fmt::format("1 / {}", count), fmt::format("{} / {}", std::max<std::uint64_t>(count, 1), count)};
  }
  return {entry.param.text_at(0.0f), entry.param.text_at(1.0f)};
}

std::string entry_text(const ValueEntry& entry) {
  if (const auto* index = std::get_if<IndexEntry>(&entry.kind))
    return fmt::format("{}", file_index(entry.param.normalized(), index->count));
  return entry.param.display_text();
}

bool parse_entered_value(const ValueEntry& entry, std::string_view text, GestureTracker& setter) {
  const SliderParam& param = entry.param;
  const std::optional<float> n = std::visit(
      Overload{[&](const PlainEntry&) { return param.text_to_normalized(text); },
               [&](const LowEntry& low) -> std::optional<float> {
                 const auto v = param.text_to_normalized(text);
                 if (!v) return std::nullopt;
                 return std::min(*v, low.bound);
               },
               [&](const HighEntry& high) -> std::optional<float> {
                 const auto v = param.text_to_normalized(text);
                 if (!v) return std::nullopt;
                 return std::max(*v, high.bound);
               },
               [&](const IndexEntry& index) -> std::optional<float> {
                 const auto typed = read_index_text(text);
                 if (!typed) return std::nullopt;
                 const std::uint64_t c = effective_count(index.count);
                 const std::uint64_t lo = index.min.value_or(1);
                 const std::uint64_t hi = index.max.value_or(c);
                 // The upper limit is raised to at least `lo`, which keeps std::clamp's range
                 // valid; with min 5 and max 3 every typed number becomes 5.
                 const std::uint64_t k = std::clamp(*typed, lo, std::max(lo, hi));
                 // Index 0 (a caller's min of 0) means the first file.
                 return index_entry_normalized(std::max<std::uint64_t>(k, 1), index.count, param);
               }},
      entry.kind);
  if (!n) return false;
  // The morph switch is changed before the value, so the typed value is not overridden by
  // morphing.
  if (entry.morph_enabled_id) setter.change(*entry.morph_enabled_id, 0.0f);
  setter.change(param.id(), param.snapped(*n));
  return true;
}

// While focused, the edited text is stored on every frame so it survives into the next one.
// Unfocused, a click on an editable readout seeds the buffer with the current value's text and
// asks for focus.
EntryFrameOutcome value_entry_frame(const ValueEntry& entry, const EntryFrameInput& input, GestureTracker& setter) {
  EntryFrameOutcome out;
  if (input.focused) {
    out.store_buffer = input.edited_text;
    // Escape wins over an Enter of the same frame.
    if (input.escape) {
      out.release_focus = true;
    } else if (input.enter) {
      // The parse result is ignored: unreadable text is dropped and focus is released all the
      // same.
      parse_entered_value(entry, input.edited_text, setter);
      out.release_focus = true;
    }
    return out;
  }
  if (entry.editable && input.readout_clicked) {
    out.store_buffer = entry_text(entry);
    out.request_focus = true;
  }
  return out;
}

}  // namespace morvane::ui
