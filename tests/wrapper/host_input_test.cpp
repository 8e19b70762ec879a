// Host input is checked before it is read: CLAP events whose size does not
// cover their type (or the header itself) are skipped, and broken VST3
// event and parameter-change lists change nothing they should not.
// In order: CLAP event sizes and kinds, a truncated event in a block, then
// VST3 event lists, parameter changes, null pointers and bad indices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "framework/vst3/vst3_abi.hpp"
#include "framework/wrapper/clap_events.hpp"
#include "framework/wrapper/param_ids.hpp"
#include "framework/wrapper/vst3_wrapper.hpp"
#include "wrapper/fake_plugin.hpp"

namespace morvane::wrapper::testing {
namespace {

// Room for any event and a little more, so a declared size can exceed the type.
struct EventBytes {
  // The 8-byte alignment lets the same buffer be reinterpreted as any CLAP event struct, and the
  // zeroed bytes mean every field a fill function leaves alone reads as zero.
  alignas(8) unsigned char bytes[256]{};
  clap_event_header_t* header() { return reinterpret_cast<clap_event_header_t*>(bytes); }
};

// Builds a T in a fresh buffer. The header gets the declared size, time 3, the core event space,
// the given type and flags 0, and the optional fill function then sets the body. The declared size
// is independent of sizeof(T), which is what lets the tests give an event a size that is too small
// or too large.
template <class T>
EventBytes event_of(std::uint16_t type, std::uint32_t size, void (*fill)(T&) = nullptr) {
  EventBytes b;
  T& e = *reinterpret_cast<T*>(b.bytes);
  e.header = {size, 3, kClapCoreEventSpace, type, 0};
  if (fill) fill(e);
  return b;
}

// Note id, port and channel are -1, CLAP's wildcard value, and key 60 is the note the tests look
// for.
void note_60(clap_event_note_t& e) {
  e.note_id = -1;
  e.port_index = e.channel = -1;
  e.key = 60;
}
// Status 0x90 is a MIDI note-on on the first channel, with key 60 and velocity 100; the reader
// must turn it into NoteKind::On with key 60.
void midi_on(clap_event_midi_t& e) {
  e.data[0] = 0x90;
  e.data[1] = 60;
  e.data[2] = 100;
}
// Parameter 7 set to 0.5 with every note field a wildcard; the read event must keep both the id
// and the value.
void value_half(clap_event_param_value_t& e) {
  e.param_id = 7;
  e.note_id = -1;
  e.port_index = e.channel = e.key = -1;
  e.value = 0.5;
}
// The modulation counterpart of value_half: parameter 7 with an amount of 0.5.
void mod_half(clap_event_param_mod_t& e) {
  e.param_id = 7;
  e.note_id = -1;
  e.port_index = e.channel = e.key = -1;
  e.amount = 0.5;
}

// One event kind per row: make builds it with a chosen declared size, and type_size is the
// smallest size the reader must accept.
struct SizeCase {
  const char* kind;
  EventBytes (*make)(std::uint32_t size);
  std::uint32_t type_size;
};

// For each kind, sizes 0, 8 and 16 and one byte short of the type must all be refused. The exact
// type size and one 16 bytes larger must both be read, with the header's time of 3 intact.
TEST(ClapEvents, EveryKindIsReadOnlyWhenItsSizeCoversItsType) {
  const SizeCase cases[] = {
      {"note on", [](std::uint32_t n) { return event_of<clap_event_note_t>(kClapEventNoteOn, n, note_60); },
       sizeof(clap_event_note_t)},
      {"note off", [](std::uint32_t n) { return event_of<clap_event_note_t>(kClapEventNoteOff, n, note_60); },
       sizeof(clap_event_note_t)},
      {"midi", [](std::uint32_t n) { return event_of<clap_event_midi_t>(kClapEventMidi, n, midi_on); },
       sizeof(clap_event_midi_t)},
      {"param value",
       [](std::uint32_t n) { return event_of<clap_event_param_value_t>(kClapEventParamValue, n, value_half); },
       sizeof(clap_event_param_value_t)},
      {"param mod", [](std::uint32_t n) { return event_of<clap_event_param_mod_t>(kClapEventParamMod, n, mod_half); },
       sizeof(clap_event_param_mod_t)},
      {"transport", [](std::uint32_t n) { return event_of<clap_event_transport_t>(kClapEventTransport, n); },
       sizeof(clap_event_transport_t)},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.kind);
    // Sizes 8 and 16 cover at most the 16-byte CLAP header and none of the body; sizeof is never
    // zero, so type_size - 1 cannot wrap.
    for (std::uint32_t size : {0u, 8u, 16u, c.type_size - 1}) {
      EventBytes e = c.make(size);
      EXPECT_FALSE(read_clap_event(e.header())) << "size " << size;
    }
    // A declared size beyond the type is still read, so the reader only requires that the size is
    // at least that of the type.
    for (std::uint32_t size : {c.type_size, c.type_size + 16}) {
      EventBytes e = c.make(size);
      auto read = read_clap_event(e.header());
      ASSERT_TRUE(read) << "size " << size;
      EXPECT_EQ(read->time, 3u);
    }
  }
}

// A parameter value and a MIDI note-on come through as ClapInputEvent fields. A foreign space id,
// the unknown type 200, a NaN value and a null header each yield no event.
TEST(ClapEvents, ValuesAndNotesComeThroughAndForeignOrBrokenEventsDoNot) {
  EventBytes value = event_of<clap_event_param_value_t>(kClapEventParamValue, sizeof(clap_event_param_value_t),
                                                         value_half);
  auto v = read_clap_event(value.header());
  ASSERT_TRUE(v);
  EXPECT_EQ(v->kind, ClapInputEvent::Kind::ParamValue);
  EXPECT_EQ(v->param_id, 7u);
  EXPECT_EQ(v->value, 0.5);

  EventBytes midi = event_of<clap_event_midi_t>(kClapEventMidi, sizeof(clap_event_midi_t), midi_on);
  auto m = read_clap_event(midi.header());
  ASSERT_TRUE(m);
  EXPECT_EQ(m->note_kind, NoteKind::On);
  EXPECT_EQ(m->key, 60);

  EventBytes other_space = event_of<clap_event_note_t>(kClapEventNoteOn, sizeof(clap_event_note_t), note_60);
  // The space id is changed after building, so this event differs from a valid note only in its
  // space, which shows the space is checked separately from the type.
  other_space.header()->space_id = 1;
  EXPECT_FALSE(read_clap_event(other_space.header()));

  EventBytes unknown = event_of<clap_event_note_t>(200, sizeof(clap_event_note_t), note_60);
  EXPECT_FALSE(read_clap_event(unknown.header()));

  EventBytes nan = event_of<clap_event_param_value_t>(kClapEventParamValue, sizeof(clap_event_param_value_t),
                                                       value_half);
  // value_half wrote 0.5, so the NaN is written afterwards through a cast to the concrete type.
  reinterpret_cast<clap_event_param_value_t*>(nan.bytes)->value = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(read_clap_event(nan.header()));

  EXPECT_FALSE(read_clap_event(nullptr));
}

// No callback may run for a list whose size and get pointers are null, for a null list, or for a
// list whose entries are null headers.
TEST(ClapEvents, AListWithoutItsFunctionsOrWithNullEntriesIsReadSafely) {
  int seen = 0;
  clap_input_events_t no_functions{nullptr, nullptr, nullptr};
  for_each_clap_event(&no_functions, [&](const ClapInputEvent&) { ++seen; });
  for_each_clap_event(nullptr, [&](const ClapInputEvent&) { ++seen; });
  ClapEventList list;
  // Two entries, both null headers.
  list.events = {nullptr, nullptr};
  for_each_clap_event(&list.list, [&](const ClapInputEvent&) { ++seen; });
  EXPECT_EQ(seen, 0);
}

// The block holds a note-on whose declared size is only the header, a transport declared at 20
// bytes, and a full note. Processing must still return Continue, and only the full note plays.
TEST(ClapEvents, ATruncatedNoteInABlockIsSkippedAndTheRestPlays) {
  ClapPlugin c;
  // Arguments are the sample rate, then the minimum and maximum frame counts; the 16-frame block
  // below lies inside 1..512.
  c.plugin->activate(c.plugin, 48000, 1, 512);
  c.plugin->start_processing(c.plugin);
  EventBytes short_note = event_of<clap_event_note_t>(kClapEventNoteOn, sizeof(clap_event_header_t), note_60);
  EventBytes note = event_of<clap_event_note_t>(kClapEventNoteOn, sizeof(clap_event_note_t), note_60);
  // Key 64 tells the played note apart from the truncated one, which carries 60.
  reinterpret_cast<clap_event_note_t*>(note.bytes)->key = 64;
  EventBytes short_transport = event_of<clap_event_transport_t>(kClapEventTransport, 20);
  ClapEventList list;
  list.events = {short_note.header(), short_transport.header(), note.header()};
  clap_process_t p{};
  p.frames_count = 16;
  p.in_events = &list.list;
  EXPECT_EQ(c.plugin->process(c.plugin, &p), kClapProcessContinue);
  ASSERT_EQ(c.core->notes.size(), 1u);
  EXPECT_EQ(c.core->notes[0].note, 64);
}

// ---- VST3 ----
using namespace vst3;

// A host event list that can lie. getEventCount returns count whatever the vector holds, reads
// outside the vector give kInvalidArgument, and the index in failing gives kResultFalse. Reference
// counting does nothing because each list lives on the test's stack.
class EventList final : public IEventList {
 public:
  tresult queryInterface(const TUID, void**) override { return kNoInterface; }
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  std::int32_t getEventCount() override { return count; }
  tresult getEvent(std::int32_t index, Event& e) override {
    if (index < 0 || index >= static_cast<std::int32_t>(events.size())) return kInvalidArgument;
    if (index == failing) return kResultFalse;
    e = events[index];
    return kResultOk;
  }
  tresult addEvent(Event&) override { return kResultFalse; }
  std::vector<Event> events;
  std::int32_t count = 0;
  std::int32_t failing = -1;
};

// A parameter queue whose reported point count can differ from the points it holds; getPoint
// checks only the stored points, so any index beyond them fails.
class Queue final : public IParamValueQueue {
 public:
  Queue(ParamID id, std::vector<std::pair<std::int32_t, double>> points) : id_(id), points_(std::move(points)) {}
  tresult queryInterface(const TUID, void**) override { return kNoInterface; }
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  ParamID getParameterId() override { return id_; }
  // For example, the default -2 reports the stored size. A value of 5 over one point reports 5,
  // and indices 1 to 4 then fail in getPoint. A value of -1 reports -1.
  std::int32_t getPointCount() override { return point_count >= -1 ? point_count : static_cast<std::int32_t>(points_.size()); }
  tresult getPoint(std::int32_t i, std::int32_t& offset, ParamValue& value) override {
    if (i < 0 || i >= static_cast<std::int32_t>(points_.size())) return kInvalidArgument;
    offset = points_[i].first;
    value = points_[i].second;
    return kResultOk;
  }
  tresult addPoint(std::int32_t, ParamValue, std::int32_t&) override { return kResultFalse; }
  std::int32_t point_count = -2;  // below -1: the real count

 private:
  ParamID id_;
  std::vector<std::pair<std::int32_t, double>> points_;
};

// getParameterCount returns count regardless of queues.size(); an index outside the vector gives a
// null queue, and a stored null stays null.
class Changes final : public IParameterChanges {
 public:
  tresult queryInterface(const TUID, void**) override { return kNoInterface; }
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  std::int32_t getParameterCount() override { return count; }
  IParamValueQueue* getParameterData(std::int32_t i) override {
    return i >= 0 && i < static_cast<std::int32_t>(queues.size()) ? queues[i] : nullptr;
  }
  IParamValueQueue* addParameterData(const ParamID&, std::int32_t&) override { return nullptr; }
  std::vector<IParamValueQueue*> queues;
  std::int32_t count = 0;
};

// Active and processing.
struct Vst3Processing : Vst3Plugin {
  // Activation comes before processing here, and the destructor undoes the two in reverse order.
  Vst3Processing() {
    component->setActive(true);
    processor->setProcessing(true);
  }
  ~Vst3Processing() {
    processor->setProcessing(false);
    component->setActive(false);
  }
  // One 16-sample, 32-bit block with no audio buffers, carrying only the given events and changes;
  // either may be null.
  tresult process(IEventList* events, IParameterChanges* changes) {
    ProcessData data{};
    data.numSamples = 16;
    data.symbolicSampleSize = kSample32;
    data.inputEvents = events;
    data.inputParameterChanges = changes;
    return processor->process(data);
  }
};

// Everything but type, offset and pitch stays zero, including velocity.
Event note_on(std::int32_t offset, std::int16_t pitch) {
  Event e{};
  e.type = Event::kNoteOnEvent;
  e.sampleOffset = offset;
  e.noteOn.pitch = pitch;
  return e;
}

// Trace with count 9 over six events. Index 0 (pitch 60 at 2) plays, indices 1 and 2 have pitches
// outside 0..127, and index 3 is a data event. Index 4 (pitch 61 at -5) plays at sample 0, index 5
// fails its read, and indices 6 to 8 fall outside the list. That leaves two notes, 61 at sample 0
// ahead of 60 at sample 2.
TEST(Vst3Input, BrokenEventListsPlayOnlyTheNotesThatReadWell) {
  Vst3Processing v;
  EventList list;
  // A count larger than the list, a failing read, pitches outside 0..127,
  // an unknown kind and a negative offset.
  Event data{};
  data.type = Event::kDataEvent;
  list.events = {note_on(2, 60), note_on(3, -1), note_on(4, 128), data, note_on(-5, 61), note_on(6, 62)};
  list.failing = 5;
  list.count = 9;
  EXPECT_EQ(v.process(&list, nullptr), kResultOk);
  ASSERT_EQ(v.core->notes.size(), 2u);
  EXPECT_EQ(v.core->notes[0].note, 61);  // the negative offset acts at sample 0
  EXPECT_EQ(v.core->notes[0].timing, 0u);
  EXPECT_EQ(v.core->notes[1].note, 60);

  // A negative count reads no events at all.
  list.count = -3;
  v.core->notes.clear();
  EXPECT_EQ(v.process(&list, nullptr), kResultOk);
  EXPECT_TRUE(v.core->notes.empty());
}

// Trace with count 7 over five queues. Id 12345 matches no parameter, index 1 is null, alpha's NaN
// is refused and beta's 7.0 is held to 1.0. Miscounted gives alpha 0.25 from its one point and
// skips the four that fail, and indices 5 and 6 give null queues.
TEST(Vst3Input, BrokenParameterChangesSetOnlyWhatReadsWellAndHoldValuesToTheRange) {
  Vst3Processing v;
  const ParamID alpha = host_param_id("alpha");
  const ParamID beta = host_param_id("beta");
  Queue unknown(12345, {{0, 0.9}});
  Queue nan(alpha, {{0, std::numeric_limits<double>::quiet_NaN()}});
  Queue too_high(beta, {{0, 7.0}});
  Queue miscounted(alpha, {{0, 0.25}});
  miscounted.point_count = 5;  // more points than it holds: the missing ones fail to read
  Changes changes;
  changes.queues = {&unknown, nullptr, &nan, &too_high, &miscounted};
  changes.count = 7;  // two more than there are: null queues
  EXPECT_EQ(v.process(nullptr, &changes), kResultOk);
  EXPECT_EQ(v.core->values[0], 0.25);
  EXPECT_EQ(v.core->values[1], 1.0);

  Queue negative(alpha, {{0, 0.75}});
  // A point count of -1 gives no points, so alpha keeps the 0.25 from the earlier block.
  negative.point_count = -1;
  changes.queues = {&negative};
  changes.count = 1;
  EXPECT_EQ(v.process(nullptr, &changes), kResultOk);
  EXPECT_EQ(v.core->values[0], 0.25);
  // A negative parameter count must also leave processing returning kResultOk.
  changes.count = -4;
  EXPECT_EQ(v.process(nullptr, &changes), kResultOk);
}

// Indices -1 and 2, null string pointers, an infinite normalized value, bus index -1, a null
// interface out-pointer and a null state stream each get an error code instead of being used.
TEST(Vst3Input, NullPointersAndBadIndicesAreRefused) {
  Vst3Processing v;
  IEditController* controller = v.controller;
  ASSERT_NE(controller, nullptr);
  ParameterInfo info{};
  EXPECT_EQ(controller->getParameterInfo(-1, info), kInvalidArgument);
  EXPECT_EQ(controller->getParameterInfo(2, info), kInvalidArgument);
  EXPECT_EQ(controller->getParamStringByValue(host_param_id("alpha"), 0.5, nullptr), kInvalidArgument);
  ParamValue value = 0;
  EXPECT_EQ(controller->getParamValueByString(host_param_id("alpha"), nullptr, value), kInvalidArgument);
  EXPECT_EQ(controller->setParamNormalized(host_param_id("alpha"), std::numeric_limits<double>::infinity()),
            kInvalidArgument);
  // A finite value outside 0..1 is accepted and held to 0.0; only the non-finite value above is
  // refused.
  EXPECT_EQ(controller->setParamNormalized(host_param_id("alpha"), -3.0), kResultOk);
  EXPECT_EQ(controller->getParamNormalized(host_param_id("alpha")), 0.0);
  BusInfo bus{};
  EXPECT_EQ(v.component->getBusInfo(kAudio, kOutput, -1, bus), kInvalidArgument);
  EXPECT_EQ(v.component->activateBus(kAudio, kOutput, -1, true), kInvalidArgument);
  // Null arrangement arrays with an output count of 1 give kResultFalse, not kInvalidArgument.
  EXPECT_EQ(v.processor->setBusArrangements(nullptr, 0, nullptr, 1), kResultFalse);
  EXPECT_EQ(v.component->queryInterface(iid::IComponent.bytes, nullptr), kInvalidArgument);
  EXPECT_EQ(v.component->setState(nullptr), kResultFalse);
}

}  // namespace
}  // namespace morvane::wrapper::testing
