#include "ui/runtime/editor_window_view.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>

#include "platform/dialog_owner.hpp"
#include "platform/file_dialogs.hpp"
#include "platform/thread_role.hpp"
#include "platform/threads.hpp"
#include "runtime_fakes.hpp"
#include "ui/fake_host.hpp"

namespace morvane::ui {
namespace {

using platform::NamedKey;
using platform::WindowEvent;
using testing::CountingBackend;
using testing::FakeWindow;
using testing::GpuLog;
using testing::ManualClock;
using testing::ScriptedContent;

struct ViewFixture : ::testing::Test {
  // The fixture stands where the wrapper does: it hands on frames, window
  // events and keys as the editor thread.
  const platform::ThreadRoleScope editor_role{platform::ThreadRole::Editor};
  GpuLog gpu;
  ManualClock clock;
  ScriptedContent* content = nullptr;
  FakeWindow* window = nullptr;
  framework::EditorWindowStateHandle state = std::make_shared<framework::EditorWindowState>();
  std::unique_ptr<wrapper::EditorView> view;
  std::vector<std::pair<int, int>> opened_sizes;
  double system_scale = 0.0;  // what the windows it opens say of the system's scale

  void SetUp() override {
    auto c = std::make_unique<ScriptedContent>();
    content = c.get();
    EditorViewParts parts;
    parts.content = std::move(c);
    parts.window_state = state;
    parts.open_window = [this](std::uintptr_t, int w, int h, double, std::string&) {
      opened_sizes.emplace_back(w, h);
      auto win = std::make_unique<FakeWindow>();
      win->system_scale_value = system_scale;
      window = win.get();
      return std::unique_ptr<platform::PluginWindow>(std::move(win));
    };
    parts.make_backend = [this](platform::PluginWindow& w) {
      return std::make_unique<CountingBackend>(gpu, w.gl_context());
    };
    parts.clock = &clock;
    view = new_editor_window_view(std::move(parts));
  }

  void tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      clock.now += 0.015;
      view->on_timer();
    }
  }

  static WindowEvent pointer(WindowEvent::Type type, float x, float y) {
    WindowEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    return e;
  }

  WindowEvent x_key(WindowEvent::Type type, char32_t c, std::uint32_t code) {
    WindowEvent e;
    e.type = type;
    e.key.character = c;
    if (c >= U'a' && c <= U'z') e.key.letter = static_cast<char>('A' + (c - U'a'));
    e.native_code = code;
    return e;
  }
};

using ViewFixtureDeathTest = ViewFixture;

// In the checked build every entry the wrapper reaches is checked for the
// thread it comes on.
TEST_F(ViewFixtureDeathTest, AnEntryOnAThreadItsRuleDoesNotAllowEndsTheTestNamingTheEntry) {
  using platform::ThreadRole;
  struct Case {
    ThreadRole role;
    void (*call)(wrapper::EditorView&);
    const char* message;
  } cases[] = {
      {ThreadRole::Main, [](wrapper::EditorView& v) { v.on_timer(); },
       "Wrong thread: EditorView::on_timer expects the editor thread, called from the main thread"},
      {ThreadRole::Worker, [](wrapper::EditorView& v) { v.on_fd_ready(); },
       "Wrong thread: EditorView::on_fd_ready expects the editor thread, called from a worker thread"},
      {ThreadRole::Audio, [](wrapper::EditorView& v) { v.host_key(true, u'a', 0, 0); },
       "Wrong thread: EditorView::host_key expects the editor thread, called from the audio thread"},
      {ThreadRole::Audio, [](wrapper::EditorView& v) { v.open(7); },
       "Wrong thread: EditorView::open expects the main thread, called from the audio thread"},
      {ThreadRole::Worker, [](wrapper::EditorView& v) { v.close(); },
       "Wrong thread: EditorView::close expects the main thread, called from a worker thread"},
  };
  ASSERT_TRUE(view->open(7));
  for (const Case& c : cases) {
    EXPECT_DEATH(
        {
          const platform::ThreadRoleScope wrong(c.role);
          c.call(*view);
        },
        c.message);
  }
  // Where the rules allow it, the same calls pass.
  tick();
  view->close();
  EXPECT_EQ(gpu.frames, 1);
}

// The host's scale sizes the window before it opens and while it is open
// (VST3 allows a new scale at any time): resized, the wrapper told, the
// next frame drawn at it.
TEST_F(ViewFixture, TheHostsScaleSizesTheWindowBeforeAndWhileOpen) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> told;
  view->set_size_listener([&](std::uint32_t w, std::uint32_t h) { told.emplace_back(w, h); });
  std::vector<float> frame_scales;
  content->on_update = [&](DrawingContext&, WindowControls&) {
    frame_scales.push_back(ImGui::GetIO().DisplayFramebufferScale.x);
    EXPECT_EQ(ImGui::GetIO().DisplaySize.x, 840.0f);  // points do not change
  };
  EXPECT_EQ(view->width(), 840u);
  EXPECT_EQ(view->height(), 700u);
  for (double refused : {0.0, -1.0, std::nan("")}) EXPECT_FALSE(view->set_scale(refused)) << refused;
  EXPECT_TRUE(view->set_scale(1.5));
  EXPECT_EQ(view->scale(), 1.5);
  ASSERT_TRUE(view->open(7));
  EXPECT_EQ(opened_sizes.back(), std::make_pair(1260, 1050));
  EXPECT_TRUE(told.empty());
  tick();
  EXPECT_TRUE(view->set_scale(2.0));
  EXPECT_EQ(view->scale(), 2.0);
  ASSERT_EQ(window->resizes.size(), 1u);
  EXPECT_EQ(window->resizes.back(), std::make_tuple(1680, 1400, 2.0));
  EXPECT_EQ(told, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1680, 1400}}));
  EXPECT_TRUE(view->set_scale(2.0));  // the same scale again: nothing to do
  EXPECT_EQ(window->resizes.size(), 1u);
  tick();
  EXPECT_EQ(frame_scales, (std::vector<float>{1.5f, 2.0f}));
  EXPECT_EQ(content->count("build"), 1);  // the drawing context is kept
  EXPECT_TRUE(state->open.load());
  view->close();
  EXPECT_FALSE(state->open.load());
  EXPECT_TRUE(view->set_scale(1.0));
  EXPECT_EQ(told.size(), 1u);  // closed: nothing to resize
}

// Until the host gives a scale, the system's for the window counts, at
// opening and after (the window moved to another monitor); once the host
// gives one, the system's no longer does.
TEST_F(ViewFixture, WithoutAHostScaleTheSystemsScaleCountsUntilTheHostGivesOne) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> told;
  view->set_size_listener([&](std::uint32_t w, std::uint32_t h) { told.emplace_back(w, h); });
  system_scale = 1.5;
  ASSERT_TRUE(view->open(7));
  EXPECT_EQ(view->scale(), 1.5);
  ASSERT_EQ(window->resizes.size(), 1u);
  EXPECT_EQ(window->resizes.back(), std::make_tuple(1260, 1050, 1.5));
  tick(2);
  EXPECT_EQ(window->resizes.size(), 1u);  // unchanged: nothing more
  window->system_scale_value = 2.0;
  tick();
  EXPECT_EQ(window->resizes.back(), std::make_tuple(1680, 1400, 2.0));
  EXPECT_TRUE(view->set_scale(1.25));
  EXPECT_EQ(window->resizes.back(), std::make_tuple(1050, 875, 1.25));
  window->system_scale_value = 1.0;
  tick(2);
  EXPECT_EQ(view->scale(), 1.25);
  EXPECT_EQ(told, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1260, 1050}, {1680, 1400}, {1050, 875}}));
  view->close();
}

// A window that says nothing of the system's scale (X11) keeps the host's
// or 1.
TEST_F(ViewFixture, AWindowWithoutASystemScaleKeepsOne) {
  ASSERT_TRUE(view->open(7));
  tick(2);
  EXPECT_EQ(view->scale(), 1.0);
  EXPECT_TRUE(window->resizes.empty());
  view->close();
}

// What a frame asks for belongs to the host's top-level window, also when
// a thread the frame started shows it; outside frames nothing is owned.
TEST_F(ViewFixture, DialogsAskedForInAFrameBelongToTheHostsWindow) {
  auto seen = std::make_shared<std::promise<std::uintptr_t>>();
  auto asked = seen->get_future();
  platform::set_file_dialog_hook([seen](const platform::FileDialogRequest& request) -> platform::FileDialogAnswer {
    seen->set_value(request.owner.window);
    return std::nullopt;
  });
  bool started = false;
  content->on_update = [&](DrawingContext&, WindowControls&) {
    if (started) return;
    started = true;
    ASSERT_TRUE(platform::try_spawn_detached("", [] { (void)platform::show_file_dialog({}); }));
  };
  ASSERT_TRUE(view->open(7));
  window->owner = 0x5150;
  tick();
  ASSERT_EQ(asked.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(asked.get(), 0x5150u);
  EXPECT_EQ(platform::current_dialog_owner().window, 0u);
  platform::set_file_dialog_hook({});
  view->close();
}

// Repaint requests need no handling: every timer tick draws, idle or not.
TEST_F(ViewFixture, EveryTickDrawsAFrameWithoutInputOrRepaintRequests) {
  ASSERT_TRUE(view->open(7));
  tick(5);
  EXPECT_EQ(gpu.frames, 5);
  EXPECT_EQ(content->count("update"), 5);
}

TEST_F(ViewFixture, ClosingEndsTheContentsGesturesBeforeItsContextGoes) {
  ASSERT_TRUE(view->open(7));
  tick(2);
  view->close();
  // window_closed came first, then the context's GPU objects were freed in
  // the window's own GL context.
  EXPECT_EQ(content->calls.back(), "closed");
  EXPECT_EQ(gpu.shutdowns, 1);
  EXPECT_FALSE(view->is_open());
  EXPECT_EQ(view->event_fd(), -1);

  // Reopening builds a new drawing context for the same content.
  ASSERT_TRUE(view->open(7));
  tick();
  EXPECT_EQ(content->count("opening"), 2);
  EXPECT_EQ(content->count("build"), 2);
  ASSERT_EQ(content->generations.size(), 2u);
  EXPECT_NE(content->generations[0], content->generations[1]);
}

TEST_F(ViewFixture, GesturesOpenAtCloseReachTheHostAsEnded) {
  // A content that keeps a drag open across frames ends it when closed.
  struct DragContent final : EditorContent {
    HostStateHandlePtr host;
    bool dragging = false;
    void window_opening(HostStateHandlePtr h) override { host = std::move(h); }
    void build_context(DrawingContext&) override {}
    void update(DrawingContext&, WindowControls&) override {
      if (!dragging) {
        host->begin_parameter_gesture("gain");
        dragging = true;
      }
      host->set_parameter_normalized("gain", 0.5f);
    }
    void frame_failed(std::string_view) override { window_closed(); }
    void window_hidden() override { window_closed(); }
    void window_closed() override {
      if (dragging) host->end_parameter_gesture("gain");
      dragging = false;
    }
  };
  auto host = std::make_shared<morvane::testing::FakeHost>();
  EditorViewParts parts;
  parts.content = std::make_unique<DragContent>();
  parts.host_state = host;
  parts.open_window = [](std::uintptr_t, int, int, double, std::string&) {
    return std::unique_ptr<platform::PluginWindow>(std::make_unique<FakeWindow>());
  };
  parts.make_backend = [this](platform::PluginWindow& w) { return std::make_unique<CountingBackend>(gpu, w.gl_context()); };
  parts.clock = &clock;
  auto drag_view = new_editor_window_view(std::move(parts));
  ASSERT_TRUE(drag_view->open(1));
  drag_view->on_timer();
  drag_view->on_timer();
  drag_view.reset();  // the instance goes with the window open
  const auto calls = host->calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "begin gain");
  EXPECT_EQ(calls.back(), "end gain");
}

TEST_F(ViewFixture, KeysTheEditorDoesNotTakeGoBackToTheHost) {
  content->on_update = [](DrawingContext&, WindowControls& w) {
    KeyCapture c;
    c.characters = U"abc";
    w.set_key_capture(c);
  };
  ASSERT_TRUE(view->open(7));
  tick();
  window->pending = {x_key(WindowEvent::Type::KeyDown, U'a', 38), x_key(WindowEvent::Type::KeyDown, U'z', 52),
                     x_key(WindowEvent::Type::KeyUp, U'a', 38), x_key(WindowEvent::Type::KeyUp, U'z', 52)};
  tick(3);
  ASSERT_EQ(window->forwarded.size(), 2u);
  EXPECT_EQ(window->forwarded[0].native_code, 52u);
  EXPECT_EQ(window->forwarded[0].type, WindowEvent::Type::KeyDown);
  EXPECT_EQ(window->forwarded[1].type, WindowEvent::Type::KeyUp);

  // VST3: the same decision through the host's key calls.
  EXPECT_TRUE(view->takes_key(u'b', 0, 0));
  EXPECT_FALSE(view->takes_key(u'q', 0, 0));
  EXPECT_TRUE(view->host_key(true, u'b', 0, 0));
  EXPECT_TRUE(view->host_key(false, u'b', 0, 0));
  EXPECT_FALSE(view->host_key(true, u'q', 0, 0));
  EXPECT_FALSE(view->host_key(false, u'q', 0, 0));
  EXPECT_FALSE(view->host_key(true, 0, 6, 0));  // Escape without a modal
}

TEST_F(ViewFixture, ATextFieldTakesTheFocusAndGivesItBack) {
  static char text[32] = "abc";
  bool show_field = true;
  content->on_update = [&](DrawingContext&, WindowControls&) {
    if (!show_field) return;
    if (ImGui::GetFrameCount() < 3) ImGui::SetKeyboardFocusHere();
    ImGui::InputText("##name", text, sizeof(text));
  };
  ASSERT_TRUE(view->open(7));
  window->pending = {pointer(WindowEvent::Type::ButtonDown, 5, 5), pointer(WindowEvent::Type::ButtonUp, 5, 5)};
  tick(4);
  ASSERT_EQ(window->calls, (std::vector<std::string>{"take_focus"}));
  // While typing, keys outside the capture list are the editor's too.
  EXPECT_TRUE(view->takes_key(u'[', 0, 0));
  EXPECT_TRUE(view->takes_key(0, 11, 0));  // left arrow
  show_field = false;
  tick(3);
  EXPECT_EQ(window->calls, (std::vector<std::string>{"take_focus", "return_focus"}));
  EXPECT_FALSE(view->takes_key(u'[', 0, 0));
}

// A text field activated without a press in our window (here by the
// toolkit's focus request) edits, but does not pull the keyboard from
// wherever the user put it.
TEST_F(ViewFixture, ATextFieldTakesTheFocusOnlyAfterAPressInside) {
  static char text[32] = "abc";
  bool active = false;
  content->on_update = [&](DrawingContext&, WindowControls&) {
    ImGui::SetCursorScreenPos(ImVec2(100, 100));
    if (ImGui::GetFrameCount() < 3) ImGui::SetKeyboardFocusHere();
    ImGui::InputText("##name", text, sizeof(text));
    active = ImGui::IsItemActive();
  };
  ASSERT_TRUE(view->open(7));
  tick(4);
  EXPECT_TRUE(active);
  EXPECT_TRUE(window->calls.empty());
  // A press into the field itself: it stays active.
  window->pending = {pointer(WindowEvent::Type::PointerMove, 110, 105), pointer(WindowEvent::Type::ButtonDown, 110, 105)};
  tick(2);
  EXPECT_EQ(window->calls, (std::vector<std::string>{"take_focus"}));
}

// The user clicks into the host while typing: the edit ends there and then
// (nothing typed is applied by the field's owner), and the next frames leave
// the keyboard where the user put it.
TEST_F(ViewFixture, LosingTheFocusEndsTheEditAndTheFocusStaysAway) {
  std::string text = "abc";
  bool active = false;
  int edits_applied = 0;
  content->on_update = [&](DrawingContext&, WindowControls&) {
    ImGui::SetCursorScreenPos(ImVec2(100, 100));
    char buffer[32] = {};
    text.copy(buffer, sizeof(buffer) - 1);
    if (ImGui::InputText("##value", buffer, sizeof(buffer), ImGuiInputTextFlags_EnterReturnsTrue)) ++edits_applied;
    active = ImGui::IsItemActive();
  };
  ASSERT_TRUE(view->open(7));
  tick();
  window->pending = {pointer(WindowEvent::Type::PointerMove, 110, 105), pointer(WindowEvent::Type::ButtonDown, 110, 105),
                     pointer(WindowEvent::Type::ButtonUp, 110, 105)};
  tick(3);
  ASSERT_TRUE(active);
  ASSERT_EQ(window->calls, (std::vector<std::string>{"take_focus"}));
  window->pending = {x_key(WindowEvent::Type::KeyDown, U'7', 16), x_key(WindowEvent::Type::KeyUp, U'7', 16)};
  tick(2);
  EXPECT_TRUE(window->forwarded.empty()) << "typing is the field's";

  WindowEvent lost;
  lost.type = WindowEvent::Type::FocusLost;
  window->pending = {lost};
  tick();
  EXPECT_FALSE(active) << "the edit ends in the frame that learns of it";
  tick(10);
  EXPECT_FALSE(active);
  EXPECT_EQ(edits_applied, 0);
  EXPECT_EQ(window->calls, (std::vector<std::string>{"take_focus"})) << "taken once, never back";
  EXPECT_FALSE(view->takes_key(u'[', 0, 0)) << "no text is being typed";

  // A new press into the field starts a new edit, which takes the keyboard again.
  window->pending = {pointer(WindowEvent::Type::ButtonDown, 110, 105), pointer(WindowEvent::Type::ButtonUp, 110, 105)};
  tick(3);
  EXPECT_TRUE(active);
  EXPECT_EQ(window->calls, (std::vector<std::string>{"take_focus", "take_focus"}));
}

// A host that calls onKeyDown and then also hands the same key message to
// our window (it has the keyboard focus) must not type it twice.
TEST_F(ViewFixture, HostKeyCallsAreLeftToTheWindowWhileItHasTheKeyboard) {
  content->on_update = [](DrawingContext&, WindowControls& w) {
    KeyCapture c;
    c.characters = U"abc";
    c.escape = true;
    w.set_key_capture(c);
  };
  ASSERT_TRUE(view->open(7));
  tick();
  window->focused = true;
  EXPECT_FALSE(view->takes_key(u'a', 0, 0));
  EXPECT_FALSE(view->host_key(true, u'a', 0, 0));
  EXPECT_FALSE(view->host_key(true, 0, 6, 0));
  window->pending = {x_key(WindowEvent::Type::KeyDown, U'a', 38)};
  tick();
  EXPECT_TRUE(window->forwarded.empty()) << "the window's own copy is the editor's";
  window->focused = false;
  EXPECT_TRUE(view->takes_key(u'a', 0, 0));
  EXPECT_TRUE(view->host_key(true, 0, 6, 0));
}

TEST_F(ViewFixture, APressAndReleaseInOneBatchStillClick) {
  int clicks = 0;
  content->on_update = [&](DrawingContext&, WindowControls&) {
    ImGui::SetCursorScreenPos(ImVec2(100, 100));
    if (ImGui::InvisibleButton("square", ImVec2(40, 40))) ++clicks;
  };
  ASSERT_TRUE(view->open(7));
  tick();
  WindowEvent move;
  move.type = WindowEvent::Type::PointerMove;
  move.x = move.y = 120;
  WindowEvent down = move, up = move;
  down.type = WindowEvent::Type::ButtonDown;
  up.type = WindowEvent::Type::ButtonUp;
  window->pending = {move, down, up};
  tick(3);
  EXPECT_EQ(clicks, 1);
}

// Unmapped by the host (X: not viewable) or hidden through CLAP: no frame and
// no drawing scope (so no GL call) until it shows again, from the very tick
// whose events tell it; its gestures end once, a widget held then lets go
// without a click, and the content, with its state, draws on.
TEST_F(ViewFixture, AWindowThatCannotBeSeenDrawsNothingAndEndsItsGestures) {
  struct Case {
    const char* what;
    std::function<void(FakeWindow&, wrapper::EditorView&, bool)> hide;
  };
  const Case cases[] = {
      {"unmapped", [](FakeWindow& w, wrapper::EditorView&, bool hidden) { w.is_viewable = !hidden; }},
      {"unmapped, told by events",
       [](FakeWindow& w, wrapper::EditorView&, bool hidden) { w.viewable_with_events = !hidden; }},
      {"hidden by the host", [](FakeWindow&, wrapper::EditorView& v, bool hidden) { v.set_hidden(hidden); }},
  };
  for (const auto& k : cases) {
    SetUp();
    int clicks = 0;
    bool held_at_frame = false, active_at_frame = false;
    content->on_update = [&](DrawingContext&, WindowControls&) {
      ImGui::SetCursorScreenPos(ImVec2(100, 100));
      if (ImGui::InvisibleButton("square", ImVec2(40, 40))) ++clicks;
      active_at_frame = ImGui::IsItemActive();
      held_at_frame = ImGui::GetIO().MouseDown[0];
    };
    ASSERT_TRUE(view->open(7));
    WindowEvent move;
    move.type = WindowEvent::Type::PointerMove;
    move.x = move.y = 120;
    WindowEvent down = move;
    down.type = WindowEvent::Type::ButtonDown;
    window->pending = {move};
    tick();
    window->pending = {down};
    tick(2);
    EXPECT_TRUE(held_at_frame) << k.what;
    EXPECT_TRUE(active_at_frame) << k.what;
    const int frames = gpu.frames, scopes = window->drawing_scopes;

    k.hide(*window, *view, true);
    tick(5);
    EXPECT_EQ(gpu.frames, frames) << k.what;
    EXPECT_EQ(window->drawing_scopes, scopes) << k.what;
    EXPECT_EQ(content->count("hidden"), 1) << k.what;
    EXPECT_FALSE(view->takes_key(u'a', 0, 0)) << k.what;

    k.hide(*window, *view, false);
    tick(3);
    EXPECT_EQ(gpu.frames, frames + 3) << k.what;
    EXPECT_FALSE(held_at_frame) << k.what;
    EXPECT_FALSE(active_at_frame) << "the widget let go, " << k.what;
    EXPECT_EQ(clicks, 0) << k.what;
    EXPECT_EQ(content->count("build"), 1) << "the same drawing context, " << k.what;
    EXPECT_EQ(content->count("closed"), 0) << k.what;
    view->close();
  }
}

}  // namespace
}  // namespace morvane::ui
