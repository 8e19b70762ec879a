/*
 * Tests typed value entry for sliders: index entries for sound files, plain, low and high entries,
 * and the per-frame entry logic. `entered` records what the host hears when `parse_entered_value`
 * reads a text, and `entry_frame` does the same for one `value_entry_frame` call, keeping both the
 * outcome and the calls. `SoundFileEntry` builds `IndexEntry` entries over its own params, and its
 * `type` writes the sent value back. That makes later readouts and `engine_file` see the typed
 * choice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ui/widgets/value_entry.hpp"
#include "widget_driver.hpp"

namespace morvane {
namespace {

using testing::call_texts;
using testing::HostCall;
using testing::HostCalls;
using ui::EntryFrameInput;
using ui::IndexEntry;
using ui::SliderParam;
using ui::ValueEntry;

// What the host hears when `text` is entered.
HostCalls entered(const ValueEntry& e, std::string_view text) {
  return testing::heard([&](ui::GestureTracker& t) { ui::parse_entered_value(e, text, t); });
}

// One frame of the entry, with what the host heard in it.
struct HeardFrame : ui::EntryFrameOutcome {
  HostCalls calls;
};
// The outcome is copied into the base part of `frame` inside `heard`, so `calls` holds only what
// this one frame sent.
HeardFrame entry_frame(const ValueEntry& e, const EntryFrameInput& input) {
  HeardFrame frame;
  frame.calls = testing::heard([&](ui::GestureTracker& t) {
    static_cast<ui::EntryFrameOutcome&>(frame) = ui::value_entry_frame(e, input, t);
  });
  return frame;
}

// The file the engine plays for a stored Sound File value (as the grain
// scheduler picks it).
std::uint64_t engine_file(float value, std::uint64_t count) {
  // Clamping just below 1 keeps a value of 1.0 on the last file. With 12 files, 1.0 gives 0.99999
  // × 12 = 11.9998, which truncates to 11, and adding 1 makes file 12. The min with count - 1 caps
  // any remaining overshoot.
  const float lo = std::clamp(value, 0.0f, 0.99999f);
  return std::min<std::uint64_t>(static_cast<std::uint64_t>(lo * static_cast<float>(count)), count - 1) + 1;
}

struct SoundFileEntry {
  GrainParams params;
  SliderParam source{"source", params.source};
  // `min` and `max` are the optional file bounds, and every entry carries the "mrpen" id.
  ValueEntry entry(std::uint64_t count, std::optional<std::uint64_t> min = {}, std::optional<std::uint64_t> max = {}) {
    return ValueEntry{IndexEntry{min, max, count}, source, std::string("mrpen"), true};
  }
  // Types the text and lets the host store what was sent; the value sent.
  std::optional<float> type(const ValueEntry& e, std::string_view text) {
    const HostCalls calls = entered(e, text);
    std::optional<float> sent;
    for (const auto& c : calls)
      if (c.kind == HostCall::Kind::Set && c.id == "source") sent = c.value;
    // Stores the sent normalized value, so a rebuilt entry's readout reflects the typed file.
    if (sent) params.source.set_normalized_value(*sent);
    return sent;
  }
};

// Accepts one optional "+", surrounding whitespace, leading zeros and values up to UINT64_MAX.
// Rejects "-", decimals, exponents, inner blanks, a doubled sign and anything one past the
// maximum.
TEST(IndexEntry, ReadsOnlyPlainUnsignedNumbers) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> expected;
  } cases[] = {
      {"7", 7},        {"+7", 7},       {"  12 ", 12},   {"\t3\n", 3},  {"0", 0},          {"007", 7},
      {"-3", {}},      {"3.0", {}},     {"+", {}},       {"-", {}},     {"", {}},          {"   ", {}},
      {"1e3", {}},     {"12a", {}},     {"1 2", {}},     {"++1", {}},   {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::read_index_text(c.text), c.expected) << '"' << c.text << '"';
}

// Typed indices are clamped into 1 to 12: "0" shows 1 and "40" shows 12. The readout, the entry
// text and the engine's file all agree on the result.
TEST(IndexEntry, SoundFileWithTwelveFilesClampsTypedIndices) {
  SoundFileEntry s;
  const ValueEntry e = s.entry(12);
  struct Case {
    const char* text;
    std::uint64_t shown;
  } cases[] = {{"40", 12}, {"0", 1}, {"5", 5}, {"+12", 12}, {" 1 ", 1}, {"12", 12}};
  for (const auto& c : cases) {
    ASSERT_TRUE(s.type(e, c.text)) << c.text;
    // The entry is rebuilt each time so it reads the params after `type`.
    EXPECT_EQ(ui::readout_text(s.entry(12)), fmt::format("{} / 12", c.shown)) << c.text;
    EXPECT_EQ(ui::entry_text(s.entry(12)), fmt::format("{}", c.shown)) << c.text;
    EXPECT_EQ(engine_file(s.params.source.value(), 12), c.shown) << c.text;
  }
}

TEST(IndexEntry, UnreadableTextsChangeNothing) {
  SoundFileEntry s;
  for (const char* text : {"-1", "2.5", "+", "", "two"}) {
    EXPECT_TRUE(entered(s.entry(12), text).empty()) << text;
  }
}

TEST(IndexEntry, TypedFileIsTheFileShownAndPlayed) {
  // 22 files, typing 14: storing (k - 1) / c would show and play file 13.
  SoundFileEntry s;
  s.type(s.entry(22), "14");
  EXPECT_EQ(ui::readout_text(s.entry(22)), "14 / 22");
  EXPECT_EQ(engine_file(s.params.source.value(), 22), 14u);

  // Every count from 1 to 300, then every 89th up to 3000, and 4096.
  std::vector<std::uint64_t> counts;
  for (std::uint64_t c = 1; c <= 300; ++c) counts.push_back(c);
  for (std::uint64_t c = 301; c <= 3000; c += 89) counts.push_back(c);
  counts.push_back(4096);
  for (const std::uint64_t c : counts) {
    // The parameter stores multiples of its step: the files some stored value selects.
    std::set<std::uint64_t> reachable;
    // The 101 snapped values i / 100 are the only values the parameter can store. The files they
    // select are the ones that can be hit exactly, and below 100 files every file is one of them.
    for (int i = 0; i <= 100; ++i) reachable.insert(ui::file_index(s.source.snapped(i / 100.0f), c));
    if (c < 100) {
      ASSERT_EQ(reachable.size(), c) << c;
    }

    const ValueEntry e = s.entry(c);
    for (std::uint64_t k = 1; k <= c; ++k) {
      s.type(e, std::to_string(k));
      // Whatever is stored, the index shown must be the file the engine plays.
      const std::uint64_t shown = ui::file_index(s.params.source.normalized_value(), c);
      ASSERT_EQ(shown, engine_file(s.params.source.value(), c)) << k << " of " << c;
      if (reachable.count(k)) {
        ASSERT_EQ(shown, k) << k << " of " << c;
      } else {
        // Files no stored value selects must land within c / 100 + 1 of the typed index. For 4096
        // files that allows up to 41 away.
        ASSERT_LE(shown > k ? shown - k : k - shown, c / 100 + 1) << k << " of " << c;
      }
    }
  }
}

// An entry's bounds limit the typed file.
TEST(IndexEntry, RangeEntriesKeepLowBelowHigh) {
  SoundFileEntry s;
  s.type(s.entry(12), "9");
  // High entry of a range whose low end is file 9: typing 3 is raised to 9.
  const ValueEntry high{IndexEntry{9, 12, 12}, SliderParam("srcrng", s.params.srcrng), {}, true};
  const auto calls = entered(high, "3");
  // With no morph id, only begin, set and end are sent.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(ui::file_index(calls[1].value, 12), 9u);
  // Low entry under a high end at file 4: typing 11 is lowered to 4.
  const auto low = entered(s.entry(12, 1, 4), "11");
  // With "mrpen" the morph gesture comes first, so index 4 is the Set for "source".
  ASSERT_EQ(low.size(), 6u);
  EXPECT_EQ(ui::file_index(low[4].value, 12), 4u);
}

// Zero files counts as one file for the index, though the readout still shows "/ 0".
TEST(IndexEntry, NoFilesCountsAsOne) {
  SoundFileEntry s;
  s.type(s.entry(0), "5");
  EXPECT_EQ(ui::readout_text(s.entry(0)), "1 / 0");
}

// "mrpen" is set to 0 in its own gesture before the value's gesture. The plain value 0.5 is sent
// as the normalized 0.75.
TEST(ParseEnteredValue, SwitchesMorphOffThenSendsOneGesture) {
  GrainParams p;
  const ValueEntry e{ui::PlainEntry{}, SliderParam("pan", p.pan), std::string("mrpen"), true};
  EXPECT_EQ(call_texts(entered(e, " 0.5 ")),
            (std::vector<std::string>{"begin mrpen", "set mrpen 0", "end mrpen", "begin pan", "set pan 0.75",
                                      "end pan"}));
  // The same value again is still sent; without Morph Enabled only the value.
  const ValueEntry bare{ui::PlainEntry{}, SliderParam("pan", p.pan), {}, true};
  EXPECT_EQ(call_texts(entered(bare, "0.5")),
            (std::vector<std::string>{"begin pan", "set pan 0.75", "end pan"}));
}

TEST(ParseEnteredValue, UnreadableTextSendsNothing) {
  GrainParams p;
  const ValueEntry e{ui::PlainEntry{}, SliderParam("pan", p.pan), std::string("mrpen"), true};
  EXPECT_TRUE(entered(e, "abc").empty());
  EXPECT_TRUE(entered(e, "").empty());
}

// Plain entries clamp the sent value to 0 to 1. `LowEntry{x}` caps it at x and `HighEntry{x}`
// floors it at x, both in normalized units. For example, low 0.75 with "0" sends 0.5, which is
// under the cap, and high 0.25 with "0.5" sends 0.75, which is above the floor.
TEST(ParseEnteredValue, OutOfRangeAndRangeEndsAreLimited) {
  GrainParams p;
  const SliderParam pan("pan", p.pan);
  struct Case {
    ui::EntryKind kind;
    const char* text;
    float sent;
  } cases[] = {
      {ui::PlainEntry{}, "5", 1.0f},         {ui::PlainEntry{}, "-7", 0.0f},
      {ui::LowEntry{0.25f}, "0.9", 0.25f},   {ui::LowEntry{0.75f}, "0", 0.5f},
      {ui::HighEntry{0.75f}, "-1", 0.75f},   {ui::HighEntry{0.25f}, "0.5", 0.75f},
  };
  for (const auto& c : cases) {
    const auto calls = entered(ValueEntry{c.kind, pan, {}, true}, c.text);
    ASSERT_EQ(calls.size(), 3u) << c.text;
    EXPECT_FLOAT_EQ(calls[1].value, c.sent) << c.text;
  }
}

// With the last flag false, the parameter reads the text itself: "Minor" becomes the normalized
// value of plain 3. Index 4 is the "quant" Set after the morph gesture.
TEST(ParseEnteredValue, IntegerParameterUsesItsOwnReader) {
  GrainParams p;
  const ValueEntry e{ui::PlainEntry{}, SliderParam("quant", p.quant), std::string("mrpen"), false};
  const auto calls = entered(e, "Minor");
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_FLOAT_EQ(calls[4].value, p.quant.preview_normalized(3));
}

// Walks an entry through a click, editing, Enter and Escape, one frame at a time.
TEST(ValueEntryFrame, ClickEditsEnterAppliesEscapeDiscards) {
  GrainParams p;
  const ValueEntry e{ui::PlainEntry{}, SliderParam("pan", p.pan), std::string("mrpen"), true};

  // A click on the readout fills the buffer with the value and asks for focus.
  auto out = entry_frame(e, {.readout_clicked = true, .edited_text = {}});
  EXPECT_TRUE(out.request_focus);
  EXPECT_EQ(out.store_buffer, std::optional<std::string>(ui::entry_text(e)));
  EXPECT_TRUE(out.calls.empty());

  // Editing: the text is kept; nothing happens until Enter or Escape.
  out = entry_frame(e, {.focused = true, .edited_text = "0.5"});
  EXPECT_EQ(out.store_buffer, std::optional<std::string>("0.5"));
  EXPECT_FALSE(out.release_focus);
  EXPECT_TRUE(out.calls.empty());

  out = entry_frame(e, {.focused = true, .enter = true, .edited_text = "0.5"});
  EXPECT_TRUE(out.release_focus);
  // Six calls: the morph gesture and then the pan gesture.
  EXPECT_EQ(out.calls.size(), 6u);

  out = entry_frame(e, {.focused = true, .escape = true, .edited_text = "0.5"});
  EXPECT_TRUE(out.release_focus);
  EXPECT_TRUE(out.calls.empty());

  // Escape wins over Enter in the same frame.
  out = entry_frame(e, {.focused = true, .enter = true, .escape = true, .edited_text = "0.5"});
  EXPECT_TRUE(out.release_focus);
  EXPECT_TRUE(out.calls.empty());

  // Letters and Enter: closes, changes nothing.
  out = entry_frame(e, {.focused = true, .enter = true, .edited_text = "abc"});
  EXPECT_TRUE(out.release_focus);
  EXPECT_TRUE(out.calls.empty());
}

// A click on this readout neither asks for focus nor fills the buffer. Plain value 2 reads
// "Major".
TEST(ValueEntryFrame, PitchQuantReadoutNeverEdits) {
  GrainParams p;
  p.quant.set_plain_value(2);
  const ValueEntry e{ui::PlainEntry{}, SliderParam("quant", p.quant), std::string("mrpen"), false};
  const auto out = entry_frame(e, {.readout_clicked = true, .edited_text = {}});
  EXPECT_FALSE(out.request_focus);
  EXPECT_FALSE(out.store_buffer);
  EXPECT_EQ(ui::readout_text(e), "Major");
}

}  // namespace
}  // namespace morvane
