/*
 * Tests a frame runner that drives scripted editor content through a counting GPU backend, with
 * frame time taken from a manually advanced clock. Each test calls the fixture's frame(), which
 * advances the clock and runs one frame with a batch of window events. The tests show the runner
 * building the drawing context before the first update, catching a failed frame and dropping its
 * context, and building a new one on the next frame while the content stays. Failures come from
 * toolkit asserts, our own asserts, exceptions and unbalanced scope guards, and the runner gives
 * up after kMaxFailedFrames of them in a row. SetUp marks gl_token as the current GL context, so
 * the tests can check which context textures were freed in.
 */
#include "ui/runtime/frame_runner.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "runtime_fakes.hpp"
#include "ui/toolkit/imgui_bridge.hpp"

// As the C library declares it (assert.h leaves it out under NDEBUG).
extern "C" [[noreturn]] void __assert_fail(const char* assertion, const char* file, unsigned int line,
                                           const char* function) noexcept;

namespace morvane::ui {
namespace {

using testing::CountingBackend;
using testing::GpuLog;
using testing::ManualClock;
using testing::ScriptedContent;

// Window controls that ignore key capture and repaint requests, because these tests check only
// what run_frame does with the content.
class NoControls final : public WindowControls {
 public:
  void set_key_capture(KeyCapture) override {}
  void request_repaint_after(double) override {}
};

struct RunnerFixture : ::testing::Test {
  GpuLog gpu;
  int gl_token = 0;
  ManualClock clock;
  ScriptedContent content;
  NoControls controls;
  // The backend factory hands each backend gl_token's address. The GpuLog counts inits, frames,
  // deletions and shutdowns across every context the runner builds.
  FrameRunner runner{content, [this] { return std::make_unique<CountingBackend>(gpu, &gl_token); }, clock,
                     nullptr, 840, 700, 1};

  // TearDown clears the fake current GL again, so the pointer to this fixture's member does not
  // outlive the test.
  void SetUp() override { testing::fake_current_gl() = &gl_token; }
  void TearDown() override { testing::fake_current_gl() = nullptr; }

  // The clock moves 0.015 s before every frame, so each frame's delta time is known in advance.
  FrameOutcome frame(std::vector<platform::WindowEvent> events = {}) {
    clock.now += 0.015;
    return runner.run_frame(events, controls);
  }
};

TEST_F(RunnerFixture, BuildsTheContextBeforeTheFirstFrameAndTimesFramesByTheClock) {
  EXPECT_TRUE(frame().drawn);
  // Worked example: 0.1 s added here plus frame()'s own 0.015 s gives the 0.115 s that
  // delta_times[1] must hold.
  clock.now += 0.1;  // a slow host: 0.115 s until the next frame
  EXPECT_TRUE(frame().drawn);
  EXPECT_EQ(content.calls, (std::vector<std::string>{"build", "update", "update"}));
  ASSERT_EQ(content.delta_times.size(), 2u);
  EXPECT_NEAR(content.delta_times[1], 0.115f, 1e-4f);
  EXPECT_EQ(gpu.inits, 1);
  EXPECT_EQ(gpu.frames, 2);
  // ContextScope makes the runner's toolkit context current so that its IO can be read. A null
  // IniFilename means the toolkit writes no settings file.
  ContextScope scope(runner.context()->imgui());
  EXPECT_EQ(ImGui::GetIO().IniFilename, nullptr);
}

// Each way a frame can go wrong: the toolkit's own checks (its asserts),
// checks of ours, exceptions.
struct Failure {
  const char* what;
  std::function<void()> act;
};

TEST_F(RunnerFixture, AFailedFrameIsCaughtTheContextRebuiltAndTheContentKept) {
  // Each case runs after a drawn frame and fires only once, through armed. The failing frame
  // should then be followed by a drawn frame in a rebuilt context.
  const Failure failures[] = {
      {"End() once too often", [] { ImGui::End(); }},
      {"a style pop without a push", [] { ImGui::PopStyleVar(); }},
      {"an id pop without a push", [] { ImGui::PopID(); }},
      {"a Begin without its End", [] { ImGui::Begin("left open"); }},
      // What a check of ours does when it fails (NDEBUG builds drop assert()).
      {"a check of ours", [] { __assert_fail("deliberate", __FILE__, __LINE__, __func__); }},
      {"an exception", [] { throw std::runtime_error("deliberate"); }},
      // A guard's closing call would fail while the exception unwinds it:
      // skipped, or the process would end.
      {"an exception in a scope whose window was ended inside",
       [] {
         // WindowScope opens "inner". The first End closes it and the second closes the frame's
         // own window, so the scope's own End would fail while the exception unwinds.
         WindowScope inner("inner", 0);
         ImGui::End();
         ImGui::End();
         throw std::runtime_error("deliberate");
       }},
      {"an exception in a scope whose style was popped inside",
       [] {
         // The manual pop leaves the guard's pop with nothing to pop, which the runner must
         // survive during unwinding.
         StyleVarScope vars;
         vars.push(ImGuiStyleVar_Alpha, 0.5f);
         ImGui::PopStyleVar();
         throw std::runtime_error("deliberate");
       }},
      // A guard's closing call fails on a normal exit: noted, the frame fails.
      {"a scope whose style was popped inside",
       [] {
         // Here the guard exits normally, so its unbalanced pop must be noted and must fail the
         // frame.
         StyleVarScope vars;
         vars.push(ImGuiStyleVar_Alpha, 0.5f);
         ImGui::PopStyleVar();
       }},
      {"a scope whose colour was popped inside",
       [] {
         StyleColourScope colour(ImGuiCol_Text, IM_COL32(1, 2, 3, 255));
         ImGui::PopStyleColor();
       }},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.what);
    ASSERT_TRUE(frame().drawn);
    const std::uint64_t generation = runner.context()->generation();
    bool armed = true;
    content.on_update = [&](DrawingContext&, WindowControls&) {
      if (armed) {
        armed = false;
        f.act();
      }
    };
    const int builds = content.count("build");
    const FrameOutcome failed = frame();
    EXPECT_TRUE(failed.failed);
    EXPECT_FALSE(failed.drawn);
    // One "failed:" report per case so far, for example the third case expects 3. The pointer
    // difference gives the index of the current case.
    EXPECT_EQ(content.count("failed:"), static_cast<int>(&f - failures) + 1);
    // A failed frame leaves the runner without a context until the next frame rebuilds one.
    EXPECT_EQ(runner.context(), nullptr);
    // The next frame runs in a new drawing context, fonts installed again.
    EXPECT_TRUE(frame().drawn);
    EXPECT_EQ(content.count("build"), builds + 1);
    EXPECT_NE(runner.context()->generation(), generation);
    content.on_update = nullptr;
  }
  // Every failure was followed by a drawn frame, so the failures never ran in a row.
  EXPECT_FALSE(runner.gave_up());
}

TEST_F(RunnerFixture, BalancedScopesLeaveTheFrameDrawn) {
  content.on_update = [](DrawingContext&, WindowControls&) {
    StyleVarScope vars;
    // push returns the scope itself, so calls chain. Every guard here closes in reverse order of
    // construction when the lambda returns, leaving the frame balanced.
    vars.push(ImGuiStyleVar_Alpha, 0.5f).push(ImGuiStyleVar_ItemSpacing, ImVec2(1, 1));
    StyleColourScope colour(ImGuiCol_Text, IM_COL32(1, 2, 3, 255));
    WindowScope inner("inner", 0);
    ChannelSplit channels(ImGui::GetWindowDrawList());
    channels.background();
  };
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(frame().drawn);
  EXPECT_EQ(content.count("failed:"), 0);
}

TEST_F(RunnerFixture, TheFontAtlasIsBuiltAfterTheContentsFontsAndBeforeTheFirstFrame) {
  bool built_while_installing = true;
  content.on_build = [&](DrawingContext&) {
    ImGuiIO& io = ImGui::GetIO();
    // The atlas is not yet built while the content installs fonts, which shows the runner builds
    // it after on_build.
    built_while_installing = io.Fonts->IsBuilt();
    io.Fonts->AddFontDefault();
  };
  content.on_update = [](DrawingContext&, WindowControls&) {
    // Locked for the frame: nothing may change it now.
    EXPECT_TRUE(ImGui::GetIO().Fonts->Locked);
    EXPECT_TRUE(ImGui::GetFont()->IsLoaded());
  };
  ASSERT_TRUE(frame().drawn);
  ASSERT_TRUE(frame().drawn);
  EXPECT_FALSE(built_while_installing);
  // The backend records, for each frame, whether the atlas was built by then. Both frames must see
  // it built.
  EXPECT_EQ(gpu.atlas_built_at_frame, (std::vector<bool>{true, true}));
  ContextScope scope(runner.context()->imgui());
  // Only the one default font is present, because on_build ran once for this context.
  EXPECT_EQ(ImGui::GetIO().Fonts->Fonts.Size, 1);
}

// The keys the editor's widgets ask the toolkit about, fed as window events.
TEST_F(RunnerFixture, NamedKeysAndShortcutLettersReachTheToolkitsKeyMap) {
  struct KeyCase {
    platform::NamedKey named;
    char letter;
    ImGuiKey toolkit_key;
  };
  const KeyCase cases[] = {
      {platform::NamedKey::Escape, 0, ImGuiKey_Escape},       {platform::NamedKey::Enter, 0, ImGuiKey_Enter},
      {platform::NamedKey::KeypadEnter, 0, ImGuiKey_KeyPadEnter}, {platform::NamedKey::Backspace, 0, ImGuiKey_Backspace},
      {platform::NamedKey::Delete, 0, ImGuiKey_Delete},       {platform::NamedKey::Tab, 0, ImGuiKey_Tab},
      {platform::NamedKey::Left, 0, ImGuiKey_LeftArrow},      {platform::NamedKey::Right, 0, ImGuiKey_RightArrow},
      {platform::NamedKey::Up, 0, ImGuiKey_UpArrow},          {platform::NamedKey::Down, 0, ImGuiKey_DownArrow},
      {platform::NamedKey::Home, 0, ImGuiKey_Home},           {platform::NamedKey::End, 0, ImGuiKey_End},
      {platform::NamedKey::PageUp, 0, ImGuiKey_PageUp},       {platform::NamedKey::PageDown, 0, ImGuiKey_PageDown},
      {platform::NamedKey::Space, 0, ImGuiKey_Space},         {platform::NamedKey::Unnamed, 'C', ImGuiKey_C},
      {platform::NamedKey::Unnamed, 'V', ImGuiKey_V},         {platform::NamedKey::Unnamed, 'X', ImGuiKey_X},
      {platform::NamedKey::Unnamed, 'Z', ImGuiKey_Z},         {platform::NamedKey::Unnamed, 'A', ImGuiKey_A},
  };
  // ImGuiKey_COUNT serves as "nothing to check yet", so the first frame's update reads no key.
  ImGuiKey checked = ImGuiKey_COUNT;
  bool pressed = false;
  content.on_update = [&](DrawingContext&, WindowControls&) {
    // With repeat off, only the frame carrying the key-down reports a press, so the frame with the
    // key-up must read false.
    if (checked != ImGuiKey_COUNT) pressed = ImGui::IsKeyPressed(ImGui::GetKeyIndex(checked), false);
  };
  ASSERT_TRUE(frame().drawn);
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.toolkit_key));
    platform::WindowEvent down;
    down.type = platform::WindowEvent::Type::KeyDown;
    down.key.key = c.named;
    down.key.letter = c.letter;
    // Only the letter cases carry ctrl, on both the event and the key, as shortcut letters arrive
    // with it.
    down.mods.ctrl = down.key.mods.ctrl = c.letter != 0;
    platform::WindowEvent up = down;
    up.type = platform::WindowEvent::Type::KeyUp;
    checked = c.toolkit_key;
    ASSERT_TRUE(frame({down}).drawn);
    EXPECT_TRUE(pressed);
    ASSERT_TRUE(frame({up}).drawn);
    EXPECT_FALSE(pressed);
  }
}

TEST_F(RunnerFixture, StopsAfterFramesFailInARow) {
  content.on_update = [](DrawingContext&, WindowControls&) { ImGui::End(); };
  // kMaxFailedFrames consecutive failures make the runner give up. The later frame neither draws
  // nor calls update.
  for (int i = 0; i < kMaxFailedFrames; ++i) EXPECT_TRUE(frame().failed);
  EXPECT_TRUE(runner.gave_up());
  const int updates = content.count("update");
  EXPECT_FALSE(frame().drawn);
  EXPECT_EQ(content.count("update"), updates);
}

TEST_F(RunnerFixture, AFailingFontInstallIsCaughtToo) {
  bool armed = true;
  content.on_build = [&](DrawingContext&) {
    if (armed) {
      armed = false;
      // The throw fails the first frame during context building. armed lets the rebuild on the
      // next frame succeed.
      throw std::runtime_error("no font");
    }
  };
  EXPECT_TRUE(frame().failed);
  EXPECT_TRUE(frame().drawn);
}

TEST_F(RunnerFixture, TexturesAreFreedOnlyInTheirOwnGlContext) {
  ImTextureID first = nullptr;
  content.on_build = [&](DrawingContext& c) {
    const std::uint8_t pixel[4] = {1, 2, 3, 4};
    // Only the first build uploads, so later contexts must not know this texture.
    if (!first) first = c.upload_texture("gui_bg", pixel, 1, 1, TextureFilter::Linear);
  };
  ASSERT_TRUE(frame().drawn);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(runner.context()->knows_texture(first));

  // A frame fails: the texture goes with its context, freed while current.
  content.on_update = [](DrawingContext&, WindowControls&) { throw std::runtime_error("x"); };
  frame();
  ASSERT_EQ(gpu.deleted.size(), 1u);
  // The texture was deleted while gl_token was the current context.
  EXPECT_EQ(gpu.deleted_in[0], &gl_token);
  content.on_update = nullptr;
  ASSERT_TRUE(frame().drawn);
  EXPECT_FALSE(runner.context()->knows_texture(first));

  // The GL context is gone (the window closed under us): nothing is freed.
  const std::uint8_t pixel[4] = {0, 0, 0, 255};
  ImTextureID second = runner.context()->upload_texture("icon", pixel, 1, 1, TextureFilter::Nearest);
  ASSERT_NE(second, nullptr);
  // With no current GL context, dropping the context frees nothing. shutdowns stays at the one
  // from the failed frame.
  testing::fake_current_gl() = nullptr;
  runner.drop_context();
  EXPECT_EQ(gpu.deleted.size(), 1u);
  EXPECT_EQ(gpu.shutdowns, 1);  // only the context dropped while current
}

}  // namespace
}  // namespace morvane::ui
