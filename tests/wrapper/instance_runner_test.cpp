// The shared wrapper logic, driven in-process with a recording core.
#include "framework/wrapper/instance_runner.hpp"

#include <gtest/gtest.h>

#include "wrapper/audio_role.hpp"
#include <xmmintrin.h>

#include <atomic>

namespace morvane::wrapper {
namespace {

// A snapshot the recording core takes at each process call. Tests read the block's split points,
// note timings, parameter values and transport flags from it.
struct Piece {
  std::uint32_t frames;
  std::vector<NoteEvent> notes;
  // These are copied before the piece is processed, so they show the values that the preceding
  // events set.
  std::vector<double> param_values;  // every parameter at the piece's start
  bool playing;
  bool transport_changed;
  // True only when every bit of the 0x8040 mask is set in the MXCSR register while the piece runs.
  bool ftz_on;
  // This is the length of the core's modulation list when the piece starts, which shows whether a
  // modulation acted before this piece or after it.
  std::size_t modulations;  // set before the piece
};

// The destructor increments the shared counter, so a test can tell whether a prepared restore has
// been freed and when. `value` is what apply_restore writes to parameter 0.
struct CountingRestore final : PreparedRestore {
  explicit CountingRestore(std::atomic<int>* freed, double value) : freed(freed), value(value) {}
  ~CountingRestore() override { ++*freed; }
  std::atomic<int>* freed;
  double value;
};

// A core with three parameters, alpha, beta and gamma, at indices 0 to 2, all starting at 0.0. It
// records every call the runner makes to it.
class RecordingCore final : public PluginCore {
 public:
  RecordingCore() {
    for (const char* id : {"alpha", "beta", "gamma"}) {
      ParamInfo p;
      p.id = id;
      p.name = id;
      infos_.push_back(p);
    }
    values_.assign(infos_.size(), 0.0);
  }
  const std::vector<ParamInfo>& parameters() const override { return infos_; }
  double normalized(std::uint32_t i) const override { return values_[i]; }
  void set_normalized(std::uint32_t i, double v) override { values_[i] = v; }
  void set_modulation(std::uint32_t i, double offset) override { modulations.emplace_back(i, offset); }
  void clear_modulation() override { ++clears; }
  std::optional<std::string> value_text(std::uint32_t, double v) const override { return std::to_string(v); }
  std::optional<double> text_to_normalized(std::uint32_t, std::string_view) const override { return 0.5; }
  // Returns the same fixed JSON whatever the parameter values are.
  std::vector<std::uint8_t> save_state() const override {
    const std::string json = R"({"version":"1.3.1","params":{"alpha":{"f32":0.5}},"fields":{"flpool":"\"[]\""}})";
    return {json.begin(), json.end()};
  }
  struct FirstByte final : ReadState {
    std::uint8_t value = 0;
  };
  // Empty input fails with the error "empty". Any other input keeps only its first byte.
  std::unique_ptr<ReadState> read_state(std::span<const std::uint8_t> bytes, std::string& error) const override {
    if (bytes.empty()) {
      error = "empty";
      return nullptr;
    }
    auto read = std::make_unique<FirstByte>();
    read->value = bytes[0];
    return read;
  }
  // The first byte is divided by 100. For example, byte 50 becomes 0.5, which apply_restore then
  // writes to parameter 0.
  std::unique_ptr<PreparedRestore> prepare_restore(ReadState& read, bool) override {
    return std::make_unique<CountingRestore>(&freed, static_cast<FirstByte&>(read).value / 100.0);
  }
  void apply_restore(PreparedRestore& r, bool) override {
    values_[0] = static_cast<CountingRestore&>(r).value;
    ++applied;
  }
  void attach_host_state(HostStateHandlePtr) override {}
  void initialize(std::uint32_t channels, float) override { initialized_channels = channels; }
  void reset() override { ++resets; }
  // Besides recording the piece, this fills every output channel with parameter 0's value. The
  // output samples therefore show which state a block ran with.
  void process(const ProcessBlock& block) override {
    Piece p{block.frames, {block.notes.begin(), block.notes.end()}, values_,
            block.transport->playing, block.transport_changed, (_mm_getcsr() & 0x8040u) == 0x8040u,
            modulations.size()};
    pieces.push_back(p);
    for (std::uint32_t c = 0; c < block.channel_count; ++c) {
      for (std::uint32_t i = 0; i < block.frames; ++i) block.outputs[c][i] = static_cast<float>(values_[0]);
    }
  }

  std::vector<Piece> pieces;
  std::vector<std::pair<std::uint32_t, double>> modulations;
  int clears = 0;
  std::atomic<int> freed{0};
  int applied = 0;
  int resets = 0;
  std::uint32_t initialized_channels = 0;

 private:
  std::vector<ParamInfo> infos_;
  std::vector<double> values_;
};

// Activates with 2 channels at 48000 and starts processing, so each test begins mid-processing.
// run() uses the two 256-sample buffers, so frames must stay at 256 or below.
struct RunnerFixture : ::testing::Test {
  RunnerFixture() {
    auto c = std::make_unique<RecordingCore>();
    core = c.get();
    runner = std::make_unique<InstanceRunner>(std::move(c));
    runner->activate(2, 48000);
    AS_AUDIO(runner->start_processing());
    pointers = {left.data(), right.data()};
  }
  void run(std::uint32_t frames) { AS_AUDIO(runner->run_block(pointers.data(), 2, frames)); }

  RecordingCore* core;
  std::unique_ptr<InstanceRunner> runner;
  std::array<float, 256> left{};
  std::array<float, 256> right{};
  std::array<float*, 2> pointers{};
};

// The same text id gives the same host id whatever its position in the list. Ids stay below
// 0x80000000 and map back to their index, and an unknown id such as 12345 resolves to nothing.
TEST(ParamIds, DeriveFromTheTextIdAloneAndResolveBack) {
  std::vector<ParamInfo> forward(3), backward(3);
  const char* ids[] = {"on", "densty", "s15_flld"};
  for (int i = 0; i < 3; ++i) {
    forward[i].id = ids[i];
    backward[2 - i].id = ids[i];
  }
  ParamIdMap a(forward), b(backward);
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(a.host_id(i), b.host_id(2 - i));
    EXPECT_EQ(a.host_id(i), host_param_id(ids[i]));
    EXPECT_LT(a.host_id(i), 0x80000000u);
    EXPECT_EQ(a.index_of(a.host_id(i)), i);
  }
  EXPECT_TRUE(a.collision_free());
  EXPECT_FALSE(a.index_of(12345).has_value());
}

// Changes at samples 10 and 30 split 64 frames into pieces of 10, 20 and 34. The two changes at 30
// make only one split. The note-off at 12 falls in the second piece with timing 12 - 10 = 2.
TEST_F(RunnerFixture, SplitsTheBlockAtEveryParameterChange) {
  AS_AUDIO(runner->begin_block(Transport{true, 120.0, 4, 4}));
  AS_AUDIO(runner->add_note(5, NoteKind::On, 60));
  AS_AUDIO(runner->add_param(10, 1, 0.25));
  AS_AUDIO(runner->add_note(12, NoteKind::Off, 60));
  AS_AUDIO(runner->add_param(30, 2, 0.75));
  AS_AUDIO(runner->add_param(30, 1, 0.5));
  run(64);
  ASSERT_EQ(core->pieces.size(), 3u);
  EXPECT_EQ(core->pieces[0].frames, 10u);
  EXPECT_EQ(core->pieces[1].frames, 20u);
  EXPECT_EQ(core->pieces[2].frames, 34u);
  ASSERT_EQ(core->pieces[0].notes.size(), 1u);
  EXPECT_EQ(core->pieces[0].notes[0].timing, 5u);
  ASSERT_EQ(core->pieces[1].notes.size(), 1u);
  EXPECT_EQ(core->pieces[1].notes[0].timing, 2u);  // sample 12 is the piece's third
  EXPECT_EQ(core->pieces[1].param_values[1], 0.25);
  EXPECT_EQ(core->pieces[0].param_values[1], 0.0);
  EXPECT_EQ(core->pieces[2].param_values[1], 0.5);
  EXPECT_EQ(core->pieces[2].param_values[2], 0.75);
  for (const Piece& p : core->pieces) EXPECT_TRUE(p.ftz_on);
}

// Changes are added out of time order, at 40 and then at 20, and a transport change comes at 50.
// The runner sorts them and splits at 20, 40 and 50, giving pieces of 20, 20, 10 and 14 frames.
// Only the last piece sees the new transport.
TEST_F(RunnerFixture, MergesParameterQueuesByTimeAndSplitsAtTransportChanges) {
  AS_AUDIO(runner->begin_block(Transport{true, 120.0, 4, 4}));
  AS_AUDIO(runner->add_param(40, 0, 0.9));  // one queue per parameter, as VST3 delivers them
  AS_AUDIO(runner->add_param(20, 1, 0.1));
  AS_AUDIO(runner->add_transport(50, Transport{false, 90.0, 3, 4}));
  run(64);
  ASSERT_EQ(core->pieces.size(), 4u);
  EXPECT_EQ(core->pieces[0].frames, 20u);
  EXPECT_EQ(core->pieces[1].param_values[1], 0.1);
  EXPECT_EQ(core->pieces[2].param_values[0], 0.9);
  EXPECT_TRUE(core->pieces[2].playing);
  EXPECT_FALSE(core->pieces[3].playing);
  EXPECT_TRUE(core->pieces[3].transport_changed);
  EXPECT_EQ(core->pieces[3].frames, 14u);
}

// A 64-frame block clamps both notes, at 200 and at 64, to sample 63. The note added first, 61,
// stays first.
TEST_F(RunnerFixture, EventsPastTheLastSampleActAtTheLastSample) {
  AS_AUDIO(runner->begin_block(Transport{}));
  AS_AUDIO(runner->add_note(200, NoteKind::Off, 61));
  AS_AUDIO(runner->add_note(64, NoteKind::On, 62));
  run(64);
  ASSERT_EQ(core->pieces.size(), 1u);
  ASSERT_EQ(core->pieces[0].notes.size(), 2u);
  EXPECT_EQ(core->pieces[0].notes[0].timing, 63u);
  EXPECT_EQ(core->pieces[0].notes[0].note, 61);  // queue order kept
  EXPECT_EQ(core->pieces[0].notes[1].timing, 63u);
}

// While processing, load_state only queues the restore. The next block runs with the old state
// (left[15] is 0.0) and applies the restore at its end. The following block then outputs 0.5.
// Nothing is freed on the audio thread until reclaim() runs.
TEST_F(RunnerFixture, ARestoreWhileProcessingIsSwappedInAtTheEndOfTheNextBlock) {
  std::string error;
  ASSERT_TRUE(runner->load_state(std::vector<std::uint8_t>{50}, error));
  EXPECT_EQ(core->applied, 0);  // queued, not applied on this thread
  AS_AUDIO(runner->begin_block(Transport{}));
  run(16);
  EXPECT_EQ(left[15], 0.0f);  // the block still ran with the old state
  EXPECT_EQ(core->applied, 1);
  EXPECT_EQ(core->freed, 0);  // not freed on the audio thread
  AS_AUDIO(runner->begin_block(Transport{}));
  run(16);
  EXPECT_EQ(left[0], 0.5f);
  runner->reclaim();
  EXPECT_EQ(core->freed, 1);
}

// The second load replaces the queued first one and frees it at once. Only the later value, 20 /
// 100 = 0.2, is applied.
TEST_F(RunnerFixture, AQueuedRestoreIsSupersededByALaterOne) {
  std::string error;
  ASSERT_TRUE(runner->load_state(std::vector<std::uint8_t>{10}, error));
  ASSERT_TRUE(runner->load_state(std::vector<std::uint8_t>{20}, error));
  EXPECT_EQ(core->freed, 1);
  AS_AUDIO(runner->begin_block(Transport{}));
  run(8);
  EXPECT_EQ(core->applied, 1);
  EXPECT_EQ(core->normalized(0), 0.2);
}

// Once processing has stopped, the restore is applied and freed inside load_state. Empty bytes
// fail with the core's error and apply nothing.
TEST_F(RunnerFixture, ARestoreOutsideProcessingAppliesAtOnceAndBadBytesChangeNothing) {
  AS_AUDIO(runner->stop_processing());
  std::string error;
  ASSERT_TRUE(runner->load_state(std::vector<std::uint8_t>{30}, error));
  EXPECT_EQ(core->applied, 1);
  EXPECT_EQ(core->freed, 1);
  EXPECT_FALSE(runner->load_state({}, error));
  EXPECT_EQ(error, "empty");
  EXPECT_EQ(core->applied, 1);
}

// The single reset and the 2-channel initialize come from the fixture's activate and
// start_processing. The pieces see the mask set, yet MXCSR matches its earlier value after the
// block.
TEST_F(RunnerFixture, StartOfProcessingResetsAndFlushToZeroIsRestoredAfterwards) {
  EXPECT_EQ(core->resets, 1);
  EXPECT_EQ(core->initialized_channels, 2u);
  const unsigned before = _mm_getcsr();
  AS_AUDIO(runner->begin_block(Transport{}));
  run(4);
  EXPECT_EQ(_mm_getcsr(), before);
}

// The modulation at sample 20 splits the block into pieces of 20 and 44 frames. The one for index
// 7 is dropped because only three parameters exist. After stopping, set_modulation_now reaches the
// core immediately, and deactivate clears modulation exactly once.
TEST_F(RunnerFixture, ModulationActsAtItsSampleAndEndsWithDeactivation) {
  AS_AUDIO(runner->begin_block(Transport{}));
  AS_AUDIO(runner->add_modulation(20, 1, 0.3));
  AS_AUDIO(runner->add_modulation(99, 7, 0.3));  // no such parameter
  run(64);
  ASSERT_EQ(core->pieces.size(), 2u);
  EXPECT_EQ(core->pieces[0].frames, 20u);
  EXPECT_EQ(core->pieces[0].modulations, 0u);
  EXPECT_EQ(core->pieces[1].modulations, 1u);
  EXPECT_EQ(core->modulations, (std::vector<std::pair<std::uint32_t, double>>{{1, 0.3}}));
  AS_AUDIO(runner->stop_processing());
  runner->set_modulation_now(2, -0.5);
  EXPECT_EQ(core->modulations.back(), (std::pair<std::uint32_t, double>{2, -0.5}));
  runner->deactivate();
  EXPECT_EQ(core->clears, 1);
}

}  // namespace
}  // namespace morvane::wrapper
