// Every entry point of both formats goes through one guard: with the core
// throwing from everything, each answers what its format takes for failure
// and the process lives on. And the thread checks: a call on a thread its
// format does not allow ends the test that makes it, naming the entry point.
// In order: the CLAP guard table, a block that throws, the VST3 and view
// guard tables, then the thread checks (deaths first, then a clean run).
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "framework/vst3/vst3_abi.hpp"
#include "framework/wrapper/param_ids.hpp"
#include "framework/wrapper/vst3_wrapper.hpp"
#include "platform/thread_checks.hpp"
#include "wrapper/fake_plugin.hpp"

namespace morvane::wrapper::testing {
namespace {

using namespace vst3;

// Pairs a CLAP entry's name with a check run while core_throws is set; the check returns true when
// the entry gave its format's failure answer, or, for entries that return nothing, simply when it
// came back.
struct GuardCase {
  const char* entry;
  std::function<bool(ClapPlugin&)> answers_failure;  // called with the core throwing
};

// Claims every byte it is handed as written, so a failing state.save can only come from the core
// and not from the stream.
std::int64_t write_all(const clap_ostream_t*, const void*, std::uint64_t size) { return static_cast<std::int64_t>(size); }
// The stream's ctx points at a count of bytes left: each call hands out one '{' and lowers the
// count, and once the count or the request is zero it answers 0, the end of the stream. With a
// count of 2, load reads "{{" and then sees the end.
std::int64_t read_some(const clap_istream_t* s, void* buffer, std::uint64_t size) {
  auto* left = static_cast<int*>(s->ctx);
  if (*left == 0 || size == 0) return 0;
  --*left;
  static_cast<char*>(buffer)[0] = '{';
  return 1;
}

// Both read the extension pointers ClapPlugin fetched at creation, while the core still worked;
// asked for again with the core throwing, get_extension would answer null.
const clap_plugin_params_t* params(ClapPlugin& c) { return c.params; }
const clap_plugin_gui_t* gui(ClapPlugin& c) { return c.gui; }
// The id the host sees for "alpha", so the value entries below name a parameter that exists and
// can fail only because the core throws.
const clap_id kAlpha = host_param_id("alpha");

TEST(HostEntryGuard, EveryClapEntryAnswersFailureWhenTheCoreThrows) {
  const std::vector<GuardCase> cases = {
      {"activate", [](ClapPlugin& c) { return !c.plugin->activate(c.plugin, 48000, 1, 512); }},
      {"deactivate",
       [](ClapPlugin& c) {
         c.plugin->deactivate(c.plugin);
         return true;
       }},
      {"start_processing", [](ClapPlugin& c) { return !c.plugin->start_processing(c.plugin); }},
      {"stop_processing",
       [](ClapPlugin& c) {
         c.plugin->stop_processing(c.plugin);
         return true;
       }},
      {"reset",
       [](ClapPlugin& c) {
         c.plugin->reset(c.plugin);
         return true;
       }},
      {"process",
       [](ClapPlugin& c) {
         clap_process_t p{};
         p.frames_count = 16;
         // A 16-frame block with no buffers or events; with the core throwing, the guard must turn
         // the block into kClapProcessError.
         return c.plugin->process(c.plugin, &p) == kClapProcessError;
       }},
      {"on_main_thread",
       [](ClapPlugin& c) {
         c.plugin->on_main_thread(c.plugin);
         return true;
       }},
      {"params.count", [](ClapPlugin& c) { return params(c)->count(c.plugin) == 0; }},
      {"params.get_info",
       [](ClapPlugin& c) {
         clap_param_info_t info{};
         return !params(c)->get_info(c.plugin, 0, &info);
       }},
      {"params.get_value",
       [](ClapPlugin& c) {
         double v = 0;
         return !params(c)->get_value(c.plugin, kAlpha, &v);
       }},
      {"params.value_to_text",
       [](ClapPlugin& c) {
         char text[32];
         return !params(c)->value_to_text(c.plugin, kAlpha, 0.5, text, sizeof(text));
       }},
      {"params.text_to_value",
       [](ClapPlugin& c) {
         double v = 0;
         return !params(c)->text_to_value(c.plugin, kAlpha, "1", &v);
       }},
      {"params.flush",
       [](ClapPlugin& c) {
         // A value event for alpha with every note address left as the wildcard -1, so flush has a
         // well-formed event to hand to the core; flush returns nothing, so coming back is the
         // pass.
         clap_event_param_value_t e{};
         e.header = {sizeof(e), 0, kClapCoreEventSpace, kClapEventParamValue, 0};
         e.param_id = kAlpha;
         e.note_id = -1;
         e.port_index = e.channel = e.key = -1;
         ClapEventList list;
         list.events = {&e.header};
         params(c)->flush(c.plugin, &list.list, nullptr);
         return true;
       }},
      {"state.save",
       [](ClapPlugin& c) {
         clap_ostream_t out{nullptr, write_all};
         return !c.state->save(c.plugin, &out);
       }},
      {"state.load",
       [](ClapPlugin& c) {
         // Two bytes to read, so load gets past the stream and fails in the core.
         int left = 2;
         clap_istream_t in{&left, read_some};
         return !c.state->load(c.plugin, &in);
       }},
      {"gui.set_scale", [](ClapPlugin& c) { return !gui(c)->set_scale(c.plugin, 2.0); }},
      {"gui.get_size",
       [](ClapPlugin& c) {
         std::uint32_t w = 0, h = 0;
         return !gui(c)->get_size(c.plugin, &w, &h);
       }},
      {"gui.set_parent",
       [](ClapPlugin& c) {
         gui(c)->create(c.plugin, kClapWindowApiNative, false);
         clap_window_t window{kClapWindowApiNative, {}};
         // A nonzero parent handle stands for a host window.
         window.x11 = 42;
         return !gui(c)->set_parent(c.plugin, &window);
       }},
      {"gui.destroy",
       [](ClapPlugin& c) {
         // The window is created and parented with a working core, so there is an open view to
         // close; only then does the core throw, and FakeView::close throws inside destroy.
         core_throws = false;
         gui(c)->create(c.plugin, kClapWindowApiNative, false);
         clap_window_t window{kClapWindowApiNative, {}};
         window.x11 = 42;
         gui(c)->set_parent(c.plugin, &window);
         core_throws = true;
         gui(c)->destroy(c.plugin);
         return true;
       }},
      {"timer_support.on_timer",
       [](ClapPlugin& c) {
         c.timer->on_timer(c.plugin, 0);
         return true;
       }},
  };
  // Each case gets a fresh ClapPlugin, so one case's failure leaves nothing behind for the next.
  for (const GuardCase& test : cases) {
    SCOPED_TRACE(test.entry);
    ClapPlugin c;
    ASSERT_NE(c.plugin, nullptr);
    // Processing entries need an active, processing plug-in to reach the core.
    c.plugin->activate(c.plugin, 48000, 1, 512);
    c.plugin->start_processing(c.plugin);
    // These three cases undo the activation above and start from a plug-in that is neither active
    // nor processing.
    if (std::string(test.entry) == "activate" || std::string(test.entry) == "gui.set_parent" ||
        std::string(test.entry) == "gui.destroy") {
      c.plugin->stop_processing(c.plugin);
      c.plugin->deactivate(c.plugin);
    }
    // The flag is on only around the check; it is cleared before the next iteration and before
    // ClapPlugin's destructor tears the instance down.
    core_throws = true;
    EXPECT_TRUE(test.answers_failure(c));
    core_throws = false;
  }
}

// One block whose core throws must not keep the plug-in lock; the block after it and deactivation
// then show that it came back.
TEST(HostEntryGuard, ABlockWhoseCoreThrowsLeavesThePluginUsable) {
  ClapPlugin c;
  c.plugin->activate(c.plugin, 48000, 1, 512);
  c.plugin->start_processing(c.plugin);
  clap_process_t p{};
  p.frames_count = 16;
  core_throws = true;
  EXPECT_EQ(c.plugin->process(c.plugin, &p), kClapProcessError);
  core_throws = false;
  // The plug-in lock came back: the next block reaches the core, and
  // deactivation (which waits for the lock) returns.
  EXPECT_EQ(c.plugin->process(c.plugin, &p), kClapProcessContinue);
  // FakeCore::process throws before it appends to params_seen, so the failed block records
  // nothing; a single entry means only the second block reached the core.
  EXPECT_EQ(c.core->params_seen.size(), 1u);
  c.plugin->stop_processing(c.plugin);
  c.plugin->deactivate(c.plugin);
}

// With the flag set across create_plugin, the factory must answer null rather than let the
// exception out to the host.
TEST(HostEntryGuard, ClapCreationAnswersNoPluginWhenTheCoreCannotBeMade) {
  core_throws = true;
  const clap_plugin_t* p = clap_factory()->create_plugin(clap_factory(), bare_clap_host(), "com.example.fake");
  // Cleared before the expectation, so the next test starts with a working core even if this one
  // fails.
  core_throws = false;
  EXPECT_EQ(p, nullptr);
}

TEST(HostEntryGuard, EveryVst3EntryAnswersFailureWhenTheCoreThrows) {
  struct Case {
    const char* entry;
    std::function<bool(Vst3Plugin&)> answers_failure;
  };
  const std::vector<Case> cases = {
      {"setActive", [](Vst3Plugin& v) { return v.component->setActive(true) == kInternalError; }},
      {"setProcessing", [](Vst3Plugin& v) { return v.processor->setProcessing(true) == kInternalError; }},
      {"process",
       [](Vst3Plugin& v) {
         // A 16-sample block of 32-bit samples with no buses: enough to reach the core's process,
         // which throws.
         ProcessData data{};
         data.numSamples = 16;
         data.symbolicSampleSize = kSample32;
         return v.processor->process(data) == kInternalError;
       }},
      {"setState",
       [](Vst3Plugin& v) {
         OneByteStream s;
         return v.component->setState(&s) == kInternalError;
       }},
      {"getState",
       [](Vst3Plugin& v) {
         OneByteStream s;
         return v.component->getState(&s) == kInternalError;
       }},
      {"setComponentState",
       [](Vst3Plugin& v) {
         OneByteStream s;
         return v.controller->setComponentState(&s) == kInternalError;
       }},
      {"getParameterCount", [](Vst3Plugin& v) { return v.controller->getParameterCount() == 0; }},
      {"getParameterInfo",
       [](Vst3Plugin& v) {
         ParameterInfo info{};
         return v.controller->getParameterInfo(0, info) == kInternalError;
       }},
      {"getParamStringByValue",
       [](Vst3Plugin& v) {
         String128 text{};
         return v.controller->getParamStringByValue(kAlpha, 0.5, text) == kInternalError;
       }},
      {"getParamValueByString",
       [](Vst3Plugin& v) {
         // "1" as a null-terminated UTF-16 string in a four-slot buffer.
         char16 text[4] = {u'1', 0};
         ParamValue value = 0;
         return v.controller->getParamValueByString(kAlpha, text, value) == kInternalError;
       }},
      {"normalizedParamToPlain", [](Vst3Plugin& v) { return v.controller->normalizedParamToPlain(kAlpha, 0.5) == 0.0; }},
      {"plainParamToNormalized", [](Vst3Plugin& v) { return v.controller->plainParamToNormalized(kAlpha, 0.5) == 0.0; }},
      {"getParamNormalized", [](Vst3Plugin& v) { return v.controller->getParamNormalized(kAlpha) == 0.0; }},
      {"setParamNormalized",
       [](Vst3Plugin& v) { return v.controller->setParamNormalized(kAlpha, 0.5) == kInternalError; }},
      {"createView", [](Vst3Plugin& v) { return v.controller->createView("editor") == nullptr; }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.entry);
    Vst3Plugin v;
    ASSERT_NE(v.component, nullptr);
    // Every case but setActive starts from an active component; setActive itself is the call made
    // with the core throwing.
    if (std::string(test.entry) != "setActive") v.component->setActive(true);
    // process also needs processing on before the core can be reached.
    if (std::string(test.entry) == "process") v.processor->setProcessing(true);
    core_throws = true;
    EXPECT_TRUE(test.answers_failure(v));
    core_throws = false;
  }
}

TEST(HostEntryGuard, EveryVst3ViewEntryAnswersFailureWhenTheEditorThrows) {
  Vst3Plugin v;
  IPlugView* view = v.controller->createView("editor");
  ASSERT_NE(view, nullptr);
  // The view's timer interface, asked for through queryInterface, is a reference of its own, so it
  // is released apart from the view further on.
  void* timer = nullptr;
  ASSERT_EQ(view->queryInterface(iid::ITimerHandler.bytes, &timer), kResultOk);
  // Attached first: a view closes only a window it opened.
  int parent = 0;
  ASSERT_EQ(view->attached(&parent, kPlatformTypeNative), kResultOk);
  core_throws = true;
  // A second attach with the editor throwing: the view's open throws, and the guard answers
  // kInternalError.
  EXPECT_EQ(view->attached(&parent, kPlatformTypeNative), kInternalError);
  ViewRect rect{};
  EXPECT_EQ(view->getSize(&rect), kInternalError);
  EXPECT_EQ(view->onKeyDown(u'a', 0, 0), kInternalError);
  EXPECT_EQ(view->removed(), kInternalError);
  static_cast<ITimerHandler*>(timer)->onTimer();  // answers nothing, and returns
  static_cast<ITimerHandler*>(timer)->release();
  // Released still attached (removed failed): the close fails again.
  view->release();
  core_throws = false;
}

TEST(HostEntryGuard, Vst3CreationAnswersAnInternalErrorWhenTheCoreCannotBeMade) {
  IPluginFactory* factory = vst3_new_factory(fake_definition());
  void* obj = nullptr;
  core_throws = true;
  EXPECT_EQ(factory->createInstance(fake_definition().identity.vst3_class_id, iid::IComponent.bytes, &obj),
            kInternalError);
  core_throws = false;
  // The factory leaves the out pointer null when the core could not be made.
  EXPECT_EQ(obj, nullptr);
  factory->release();
}

// ---- thread checks ----

// A host that answers the plug-in's output events by asking for a value,
// i.e. makes a main-thread call on its audio thread.
void ask_for_a_value_inside_process() {
  ClapPlugin c;
  c.plugin->activate(c.plugin, 48000, 1, 512);
  c.plugin->start_processing(c.plugin);
  c.core->handle->begin_parameter_gesture("alpha");  // an edit waiting for the next block
  // Static because the output callback below is a captureless lambda turned into a function
  // pointer, and this static is its only way back to the instance.
  static ClapPlugin* current = nullptr;
  current = &c;
  // The host's output-event push: as the pending gesture leaves in the block, it calls
  // params.get_value, a main-thread entry, while process holds the audio thread's role.
  clap_output_events_t out{nullptr, [](const clap_output_events_t*, const clap_event_header_t*) {
                             double v = 0;
                             params(*current)->get_value(current->plugin, kAlpha, &v);
                             return true;
                           }};
  clap_process_t p{};
  p.frames_count = 16;
  p.out_events = &out;
  // The gesture begun above goes out through out_events in this call, so the callback's get_value
  // runs inside process.
  c.plugin->process(c.plugin, &p);
}

// setActive is called on the test thread; only setProcessing comes from the thread marked as a
// worker, so that call is the one the check names.
void start_processing_on_a_worker() {
  Vst3Plugin v;
  v.component->setActive(true);
  std::thread([&] {
    platform::mark_current_thread_as_worker();
    v.processor->setProcessing(true);
  }).join();
}

// A gesture belongs to the main thread, so beginning one from a marked worker is the violation.
void begin_a_gesture_on_a_worker() {
  Vst3Plugin v;
  std::thread([&] {
    platform::mark_current_thread_as_worker();
    v.core->handle->begin_parameter_gesture("alpha");
  }).join();
}

TEST(ThreadChecksDeathTest, AMainThreadCallFromInsideProcessEndsTheTestNamingTheEntry) {
  // EXPECT_DEATH passes only when the statement ends the process and its error output matches this
  // text, which names the entry and both threads.
  EXPECT_DEATH(ask_for_a_value_inside_process(),
               "Wrong thread: clap_plugin_params.get_value expects the main thread, called from the audio thread");
}

TEST(ThreadChecksDeathTest, AnAudioEntryFromAWorkerThreadEndsTheTestNamingTheEntry) {
  EXPECT_DEATH(start_processing_on_a_worker(),
               "Wrong thread: IAudioProcessor::setProcessing expects a host thread outside the plug-in's work, "
               "called from a worker thread");
}

TEST(ThreadChecksDeathTest, AnEditorGestureFromAWorkerThreadEndsTheTestNamingTheCall) {
  EXPECT_DEATH(begin_a_gesture_on_a_worker(),
               "Wrong thread: HostStateHandle::begin_parameter_gesture expects the main thread, called from a "
               "worker thread");
}

TEST(ThreadChecks, EntriesCalledWhereTheirFormatAllowsPassAndAudioEntriesAreAudioBlocks) {
  // A handler that collects reports takes the place of the one that ends the process, so every
  // call below can be checked for no report at all.
  std::vector<std::string> reports;
  // Static for the same reason as above: the handler is a captureless lambda and reaches the local
  // vector only through this pointer.
  static std::vector<std::string>* sink = nullptr;
  sink = &reports;
  const auto previous = platform::set_thread_violation_handler([](const std::string& m) { sink->push_back(m); });
  {
    ClapPlugin c;
    c.plugin->activate(c.plugin, 48000, 1, 512);
    c.plugin->start_processing(c.plugin);
    clap_process_t p{};
    p.frames_count = 16;
    c.plugin->process(c.plugin, &p);
    EXPECT_EQ(platform::current_thread_role(), platform::ThreadRole::Main);  // the block's role ended with it
    c.plugin->stop_processing(c.plugin);
    c.plugin->deactivate(c.plugin);
    // The editor's state operations run on workers; that is allowed.
    std::thread([&] {
      platform::mark_current_thread_as_worker();
      c.core->handle->set_state(c.core->handle->get_state());
    }).join();
    c.plugin->on_main_thread(c.plugin);
  }
  // The previous handler is put back before the check and before reports goes out of scope, so
  // sink never serves a later test.
  platform::set_thread_violation_handler(previous);
  EXPECT_TRUE(reports.empty()) << reports.front();
}

}  // namespace
}  // namespace morvane::wrapper::testing
