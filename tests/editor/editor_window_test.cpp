// The editor shell: override table, frame order, key capture, reopening.
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <utility>
#include <gtest/gtest.h>

#include "editor/headless.hpp"

namespace morvane::testing {
namespace {

using Calls = std::vector<std::string>;

struct Counters {
  int spawned = 0;
  int taken = 0;
  std::vector<std::string> notices;  // handed out once each, in order
  std::optional<std::string> override_text;
};

ui::EditorServices services(Counters& c) {
  return {[&c](const std::string& key) { return key == "max_voices_override" ? c.override_text : std::nullopt; },
          [&c] { ++c.spawned; },
          [&c]() -> std::optional<std::string> {
            ++c.taken;
            if (c.notices.empty()) return std::nullopt;
            std::string text = c.notices.front();
            c.notices.erase(c.notices.begin());
            return text;
          },
          [](std::string, std::function<void(std::string)>) {}};
}

TEST(MaxVoicesOverride, TextRules) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> value;
  };
  for (const Case& c : {Case{"0", 0u}, Case{"750", 750u}, Case{"+12", 12u}, Case{"4294967295", 4294967295u},
                        Case{"-5", {}}, Case{"", {}}, Case{"12a", {}}, Case{" 12", {}}, Case{"4294967296", {}},
                        Case{"+", {}}, Case{"-", {}}})
    EXPECT_EQ(ui::read_override_number(c.text), c.value) << c.text;
}

TEST(MaxVoicesOverride, AppliedOnceOnTheFirstFrameClampedToTheRange) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> voices;
  };
  for (const Case& c : {Case{"0", 1}, Case{"750", 500}, Case{"+12", 12}, Case{"-5", {}}, Case{"12a", {}},
                        Case{" 12", {}}, Case{"4294967296", {}}, Case{"", {}}}) {
    Counters counters;
    counters.override_text = c.text;
    EditorDriver d(services(counters));
    d.open();
    d.frame();
    d.frame();
    if (c.voices) {
      const float n = d.params->mxvoizz.preview_normalized(*c.voices);
      EXPECT_EQ(d.host->calls(), (Calls{"begin mxvoizz", fmt::format("set mxvoizz {}", n), "end mxvoizz"})) << c.text;
      EXPECT_EQ(d.params->mxvoizz.value(), *c.voices);
    } else {
      EXPECT_TRUE(d.host->calls().empty()) << c.text;
      EXPECT_EQ(d.params->mxvoizz.value(), 64);
    }
    // Reopening does not apply it again, nor undo a later change.
    d.params->mxvoizz.set_plain_value(200);
    d.close();
    d.open();
    d.frame();
    EXPECT_TRUE(d.host->calls().empty()) << c.text;
    EXPECT_EQ(d.params->mxvoizz.value(), 200);
  }
}

TEST(EditorFrame, BackgroundOncePerContextNoticeTakenOnce) {
  Counters c;
  c.notices = {"\nOne Time Notification:\nA more recent version (1.4.0) is available."};
  EditorDriver d(services(c));
  d.open();
  d.frame();
  // The background first; the gear and the curve pictures follow when the
  // panel draws.
  ASSERT_FALSE(d.context->uploads.empty());
  EXPECT_EQ(d.context->uploads.front(), "gui_bg");
  EXPECT_EQ(std::count(d.context->uploads.begin(), d.context->uploads.end(), "settings_gear_icon"), 1);
  const std::size_t first_frame_uploads = d.context->uploads.size();
  EXPECT_EQ(c.spawned, 1);
  EXPECT_EQ(c.taken, 1);
  ASSERT_TRUE(d.editor.state().modal_state);
  d.frame();
  d.frame();
  EXPECT_EQ(c.taken, 1);  // not asked while the notice is shown
  EXPECT_EQ(d.context->uploads.size(), first_frame_uploads);  // no picture again
  EXPECT_EQ(c.spawned, 1);

  // Reopened: a new context gets the picture again; the old texture is not
  // released in it, and the notice is still there.
  d.editor.state().texture_cache["curve_1"] = reinterpret_cast<ui::TextureHandle>(1);
  d.close();
  d.open();
  d.frame();
  EXPECT_EQ(d.context->uploads.size(), first_frame_uploads);
  EXPECT_EQ(d.context->uploads.front(), "gui_bg");
  EXPECT_EQ(std::count(d.context->uploads.begin(), d.context->uploads.end(), "settings_gear_icon"), 1);
  EXPECT_TRUE(d.context->releases.empty());
  // The old context's icons are gone; the gear was uploaded again.
  EXPECT_EQ(d.editor.state().texture_cache.count("curve_1"), 0u);
  EXPECT_EQ(d.editor.state().texture_cache.size(), 1u);
  EXPECT_EQ(c.spawned, 2);
  EXPECT_TRUE(d.editor.state().modal_state);
}

TEST(EditorFrame, ReopeningKeepsTheEditorState) {
  Counters c;
  EditorDriver d(services(c));
  d.open();
  d.frame();
  d.editor.state().hints_mode = true;
  d.editor.state().quant_window.editor = ui::QuantEditor{"custom1 = [0]\n", std::nullopt};
  d.close();
  d.open();
  d.frame();
  EXPECT_TRUE(d.editor.state().hints_mode);
  ASSERT_TRUE(d.editor.state().quant_window.editor);
  EXPECT_EQ(d.editor.state().quant_window.editor->text, "custom1 = [0]\n");
}

TEST(KeyCapture, PartListAndQuantizationWindowExtras) {
  const std::u32string base = U".ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz";
  const ui::KeyCapture closed = ui::key_capture_list(false, false);
  EXPECT_EQ(closed.characters, base);
  EXPECT_FALSE(closed.enter || closed.backspace || closed.escape);
  const ui::KeyCapture open = ui::key_capture_list(true, false);
  EXPECT_EQ(open.characters, base + U" ,=\"-_#[](){}");
  EXPECT_TRUE(open.enter && open.backspace);
  EXPECT_TRUE(ui::key_capture_list(false, true).escape);
}

TEST(KeyCapture, HandedOnEveryFrameEscapeWhileTheNoticeIsShown) {
  Counters c;
  EditorDriver d(services(c));
  d.open();
  d.frame();
  ASSERT_EQ(d.window.captures.size(), 1u);
  EXPECT_FALSE(d.window.captures.back().escape);
  EXPECT_FALSE(d.window.captures.back().enter);
  d.editor.state().modal_state = ui::UpdateNotice{"text"};
  d.editor.state().quant_window.editor = ui::QuantEditor{};
  d.frame();
  d.frame();
  EXPECT_TRUE(d.window.captures.back().escape);
  EXPECT_TRUE(d.window.captures.back().enter);
}

// Escape reaches the editor while a readout is being edited (the host keeps
// it otherwise), so the edit can be cancelled.
TEST(KeyCapture, EscapeWhileATextFieldIsEdited) {
  Counters c;
  EditorDriver d(services(c));
  d.open();
  d.frame();
  d.frame();
  EXPECT_FALSE(d.window.captures.back().escape);
  d.input.pointer = {240, 158};  // the Density row's readout
  d.frame();
  d.click({240, 158});
  d.frame();  // the field takes the focus
  d.frame();
  EXPECT_TRUE(d.window.captures.back().escape);
  d.input.escape = true;
  d.frame();
  d.input.escape = false;
  d.frame();
  d.frame();
  EXPECT_FALSE(d.window.captures.back().escape);
}

TEST(EditorFrame, PowerButtonClickIsOneGestureOnOn) {
  Counters c;
  EditorDriver d(services(c));
  d.open();
  d.frame();
  // Panel margin 8, 30 points down, 250 across; the 30-point button centred
  // on the row's 18-point line.
  d.click({8 + 250 + 15, 8 + 30 + 9});
  EXPECT_EQ(d.host->calls(), (Calls{"begin on", "set on 0", "end on"}));
  EXPECT_FALSE(d.params->on.value());
}

TEST(EditorFrame, ClosingEndsOpenGestures) {
  Counters c;
  EditorDriver d(services(c));
  d.open();
  d.frame();
  d.editor.setter().begin("gain", 99);
  d.close();
  EXPECT_EQ(d.host->calls(), (Calls{"begin gain", "end gain"}));
  d.open();
  d.editor.setter().begin("amp", 98);
  d.editor.frame_failed("assertion");
  EXPECT_EQ(d.host->calls(), (Calls{"begin amp", "end amp"}));
}

// Init Patch: the queue empties the pool, then the editor's next frames make
// every gesture (the host aborts on a gesture from another thread).
// An open editor with Gain off its default and a preset current.
void set_up_a_patch(EditorDriver& d) {
  d.open();
  d.frame();
  d.params->gain.set_normalized_value(0.9f);
  d.params->curpre->replace("/p/Pad.mvp");
}

// Init Patch on the state-change queue; `turn` is the UI thread's, taken
// whenever work waits, until Init Patch has ended.
void init_patch(EditorDriver& d, const std::function<void()>& turn) {
  auto done = ui::spawn_init_patch(ui::preset_context(d.editor.state()), d.params);
  while (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    d.editor.state().inbox->wait_for_work(std::chrono::milliseconds(10));
    turn();
  }
}

TEST(EditorFrame, InitPatchGesturesComeFromTheEditorsFrames) {
  Counters c;
  EditorDriver d(services(c));
  set_up_a_patch(d);
  init_patch(d, [&] { d.frame(); });
  const auto calls = d.host->calls();
  ASSERT_EQ(calls.size(), 2 + 3 * parameter_count);
  EXPECT_EQ(calls[0], "get_state");
  EXPECT_EQ(calls[1], "set_state");
  EXPECT_EQ(calls[2], "begin on");
  EXPECT_EQ(d.params->gain.normalized_value(), d.params->gain.default_normalized_value());
  EXPECT_EQ(d.params->curpre->read(), "");
}

// An editor destroyed while the queue waits for its frame frees the queue.
TEST(EditorFrame, InitPatchWaitingForAnEditorThatGoesEnds) {
  Counters c;
  auto d = std::make_unique<EditorDriver>(services(c));
  d->open();
  d->frame();
  d->params->curpre->replace("/p/Pad.mvp");
  const ui::PresetContext context = ui::preset_context(d->editor.state());
  auto done = ui::spawn_init_patch(context, d->params);
  ASSERT_TRUE(context.editor->wait_for_work(std::chrono::seconds(60)));
  const auto host = d->host;
  d.reset();
  done.wait();
  EXPECT_EQ(host->calls(), (Calls{"get_state", "set_state"}));
  EXPECT_EQ(context.current->read(), "/p/Pad.mvp");
}

// Init Patch's turn comes while the editor is closed (or hidden: no frame
// either): the post asks the host for its UI thread, and the plug-in's tick
// there runs the gestures. The editor back later makes none of its own, so a
// value the host set meanwhile stays.
TEST(EditorFrame, InitPatchFinishesOnTheUiTickWhileTheEditorIsClosed) {
  Counters c;
  EditorDriver d(services(c));
  set_up_a_patch(d);
  d.close();
  init_patch(d, [&] { d.editor.run_posted_work(); });  // the tick, on the host's main thread
  EXPECT_GE(d.host->ui_call_requests(), 1);
  ASSERT_EQ(d.host->calls().size(), 2 + 3 * parameter_count);
  EXPECT_EQ(d.host->modified(), 2) << "the pool's change, then Init Patch's";
  EXPECT_EQ(d.params->gain.normalized_value(), d.params->gain.default_normalized_value());
  EXPECT_EQ(d.params->curpre->read(), "");

  d.params->gain.set_normalized_value(0.9f);  // the host's own change
  const auto first_host = d.host;
  d.open();
  d.frame();
  d.frame();
  EXPECT_EQ(first_host->calls().size(), 2 + 3 * parameter_count);
  EXPECT_TRUE(d.host->calls().empty());
  EXPECT_EQ(d.params->gain.normalized_value(), 0.9f);
}

// A host that loads a state from inside one of Init Patch's gestures: the
// load does not wait for the Init Patch it interrupts (which ends only
// after it), and Init Patch stops there: no value after the load, the
// gesture ended, the current preset left.
TEST(EditorFrame, AHostLoadFromInsideAnInitPatchGestureStopsItThere) {
  Counters c;
  EditorDriver d(services(c));
  set_up_a_patch(d);
  int loads = 0;
  d.host->on_begin = [&] {
    d.editor.run_posted_work();  // a read of the host's catching up first: nothing waits
    d.editor.host_load([] {});
    ++loads;
  };
  init_patch(d, [&] { d.frame(); });
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(d.host->calls(), (Calls{"get_state", "set_state", "begin on", "end on"}));
  EXPECT_EQ(d.params->gain.normalized_value(), 0.9f);
  EXPECT_EQ(d.params->curpre->read(), "/p/Pad.mvp");
  EXPECT_EQ(d.host->modified(), 1) << "the pool's change only";
}

// A host that loads on a thread of its own while holding its model's lock,
// which its gesture handler takes too (hosts lock their model while they
// load a project), as Init Patch's first gesture reaches it on the UI
// thread. The load does not wait for the UI thread: it returns while the
// gesture waits for the lock, the gesture then ends without its value, and
// Init Patch stops there. The project's values stand.
TEST(EditorFrame, AHostLoadOnAnotherThreadNeverWaitsForTheUiThreadsGesture) {
  Counters c;
  EditorDriver d(services(c));
  set_up_a_patch(d);
  // The host's model lock, held by the loading thread.
  std::mutex model_mutex;
  std::condition_variable model_freed;
  bool model_held = false;
  std::promise<void> in_gesture;
  bool first = true, waited_for_ever = false;
  d.host->on_begin = [&] {
    if (!std::exchange(first, false)) return;
    in_gesture.set_value();
    // Bounded, so that a load that waits for this thread fails the test
    // instead of hanging it.
    std::unique_lock lock(model_mutex);
    if (!model_freed.wait_for(lock, std::chrono::seconds(60), [&] { return !model_held; })) waited_for_ever = true;
  };
  std::promise<void> model_locked;
  auto host_load = std::async(std::launch::async, [&] {
    {
      const std::lock_guard lock(model_mutex);
      model_held = true;
    }
    model_locked.set_value();
    in_gesture.get_future().wait();
    d.editor.host_load([&] {
      d.params->gain.set_normalized_value(0.3f);  // the project's value
      d.params->curpre->replace("/p/Project.mvp");
    });
    {
      const std::lock_guard lock(model_mutex);
      model_held = false;
    }
    model_freed.notify_all();
  });
  model_locked.get_future().wait();
  init_patch(d, [&] { d.frame(); });
  host_load.get();
  EXPECT_FALSE(waited_for_ever) << "the host's load waited for the UI thread's gesture";
  EXPECT_EQ(d.host->calls(), (Calls{"get_state", "set_state", "begin on", "end on"}));
  EXPECT_EQ(d.params->gain.normalized_value(), 0.3f);
  EXPECT_EQ(d.params->curpre->read(), "/p/Project.mvp");
  EXPECT_EQ(d.host->modified(), 1) << "the pool's change only";
}

// A host's load that begins on another thread while Init Patch's first
// value is on its way to the host, and has not applied when it arrives: the
// gesture ends, and once the load has applied, a gesture of its own tells
// the host the loaded value. Init Patch stops there.
TEST(EditorFrame, AHostLoadStillUnderWayWhenAValueCrossedItIsFollowedByTheLoadedValue) {
  Counters c;
  EditorDriver d(services(c));
  set_up_a_patch(d);
  const float project_on = 1.0f - d.params->on.default_normalized_value();
  std::promise<void> load_applying, release_load;
  std::shared_future<void> released = release_load.get_future().share();
  std::future<void> host_load;
  d.host->on_set = [&] {
    host_load = std::async(std::launch::async, [&] {
      d.editor.host_load([&] {
        load_applying.set_value();
        released.wait();
        d.params->on.set_normalized_value(project_on);
        d.params->gain.set_normalized_value(0.3f);
      });
    });
    load_applying.get_future().wait();
  };
  init_patch(d, [&] { d.frame(); });
  const std::string sent = d.host->calls().at(3);
  EXPECT_EQ(sent.rfind("set on ", 0), 0u) << sent;
  d.frame();
  EXPECT_EQ(d.host->calls(), (Calls{"get_state", "set_state", "begin on", sent, "end on"}))
      << "nothing told while the load is under way";
  release_load.set_value();
  host_load.get();
  d.frame();
  d.frame();
  EXPECT_EQ(d.host->calls(),
            (Calls{"get_state", "set_state", "begin on", sent, "end on", "begin on", "tell" + sent.substr(3), "end on"}))
      << "the told value names the crossed one it follows";
  EXPECT_EQ(d.params->on.normalized_value(), project_on);
  EXPECT_EQ(d.params->gain.normalized_value(), 0.3f);
  EXPECT_EQ(d.params->curpre->read(), "/p/Pad.mvp");
}

// Reopened with the handle it had, the editor leaves the host-state slot
// alone: a preset load holds the slot's lock while it decodes, for seconds,
// and the host's UI thread must not wait for it.
TEST(EditorFrame, ReopeningTakesNoLockALoadHolds) {
  Counters c;
  EditorDriver d(services(c));
  d.open();
  d.frame();
  d.close();
  std::unique_lock decoding(d.editor.state().host_state_slot->mutex);
  auto reopened = std::async(std::launch::async, [&] { d.editor.window_opening(d.host); });
  const bool waited = reopened.wait_for(std::chrono::seconds(20)) != std::future_status::ready;
  decoding.unlock();
  reopened.wait();
  EXPECT_FALSE(waited);
}

TEST(MorphExclusions, ReadFromTheMorphexText) {
  struct Case {
    const char* text;
    MorphExclusions keys;
  };
  for (const Case& c : {Case{R"(["pan","gain","pan"])", {"pan", "gain"}}, Case{"[]", {}}, Case{"", {}},
                        Case{R"(["pan",1])", {}}, Case{"{}", {}}, Case{R"(["pan"] x)", {}}}) {
    auto params = new_grain_params();
    params->morphex->replace(c.text);
    const ui::AppliedSettings settings = ui::read_morph_exclusions(*params);
    EXPECT_EQ(settings.morph_exclusions, c.keys) << c.text;
    EXPECT_FALSE(settings.max_voices_override);
  }
}

}  // namespace
}  // namespace morvane::testing
