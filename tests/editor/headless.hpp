#pragma once
// Runs the editor without a window or GPU: a toolkit context with its font
// atlas built, counted fake textures, synthetic pointer and key input and an
// injected clock (each frame's delta time).
#include <imgui.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/thread_role.hpp"
#include "plugin/grain_params.hpp"
#include "ui/applying_host.hpp"
#include "ui/fake_host.hpp"
#include "ui/editor/editor_window.hpp"
#include "ui/editor/setup.hpp"
#include "ui/runtime/frame_runner.hpp"
#include "ui/toolkit/containers.hpp"
#include "ui/toolkit/editor_content.hpp"
#include "ui/toolkit/gestures.hpp"
#include "ui/toolkit/imgui_bridge.hpp"

namespace morvane::testing {

inline constexpr int kEscapeKey = 27;
inline constexpr int kEnterKey = 13;

class HeadlessContext : public ui::DrawingContext {
 public:
  HeadlessContext() : context_(ImGui::CreateContext()), generation_(next_generation()) {
    ui::ContextScope scope(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(840.0f, 700.0f);
    io.DeltaTime = 1.0f / 60.0f;
    ui::map_toolkit_keys();  // as the window runtime does: letters by their upper-case code
    io.KeyMap[ImGuiKey_Escape] = kEscapeKey;
    io.KeyMap[ImGuiKey_Enter] = kEnterKey;
  }
  ~HeadlessContext() override { ImGui::DestroyContext(context_); }

  ImGuiContext* imgui() override { return context_; }
  std::uint64_t generation() const override { return generation_; }
  ui::TextureHandle upload_texture(std::string_view name, const std::uint8_t* rgba, int width, int height,
                             ui::TextureFilter) override {
    if (!rgba || width <= 0 || height <= 0) return nullptr;
    uploads.emplace_back(name);
    const auto id = reinterpret_cast<ui::TextureHandle>(static_cast<std::uintptr_t>(++next_texture_));
    live_.insert(id);
    return id;
  }
  bool knows_texture(ui::TextureHandle texture) const override { return live_.count(texture) != 0; }
  void release_texture(ui::TextureHandle texture) override {
    releases.push_back(texture);
    live_.erase(texture);
  }
  // As the runtime does after the content's build step.
  void build_atlas() {
    ui::ContextScope scope(context_);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  }

  std::vector<std::string> uploads;
  std::vector<ui::TextureHandle> releases;

 private:
  static std::uint64_t next_generation() {
    static std::uint64_t n = 0;
    return ++n;
  }
  ImGuiContext* context_;
  std::uint64_t generation_;
  std::set<ui::TextureHandle> live_;
  int next_texture_ = 0;
};

// Pointer, keys and clock, applied to the toolkit's input before each
// frame; typed text is handed over once.
struct Input {
  ui::Point pointer{-1000.0f, -1000.0f};
  bool primary = false;
  bool secondary = false;
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  bool escape = false;
  bool enter = false;
  char letter = 0;  // a letter key held ('A'..'Z'), for Ctrl shortcuts
  std::string typed;
  float wheel = 0.0f;  // wheel steps this frame (negative: scroll down)
  float dt = 1.0f / 60.0f;

  void apply(ImGuiIO& io) {
    io.MousePos = ui::im(pointer);
    io.MouseDown[0] = primary;
    io.MouseDown[1] = secondary;
    io.KeyCtrl = ctrl;
    io.KeyShift = shift;
    io.KeyAlt = alt;
    io.KeysDown[kEscapeKey] = escape;
    io.KeysDown[kEnterKey] = enter;
    for (int c = 'A'; c <= 'Z'; ++c) io.KeysDown[c] = letter == c;
    for (const char c : typed) io.AddInputCharacter(static_cast<unsigned char>(c));
    typed.clear();
    io.MouseWheel = wheel;
    io.DeltaTime = dt;
  }
};

// Draws one widget scene per frame in a central panel, with a gesture tracker.
class WidgetHarness {
 public:
  WidgetHarness() {
    context.build_atlas();
    ui::ContextScope scope(context.imgui());
    // Fonts as the editor installs them.
    install();
    context.build_atlas();
  }
  void install() {
    ui::install_fonts(toolkit);
    ui::install_text_styles(toolkit.style);
  }

  // One frame: `scene` draws into the panel's region.
  void frame(const std::function<void(ui::Ui&)>& scene) {
    ui::ContextScope scope(context.imgui());
    input.apply(ImGui::GetIO());
    ImGui::NewFrame();
    {
      ui::Frame f(toolkit);
      ui::central_panel(f, [&](ui::Ui& ui) { scene(ui); });
      f.finish();
      tracker.end_frame([&](ui::WidgetId owner) { return f.was_held(owner); });
      repaint_requested = f.repaint_after().has_value();
    }
    ImGui::Render();
  }
  // Every vertex colour drawn in the last frame (straight RGBA).
  std::vector<ImU32> vertex_colours() {
    ui::ContextScope scope(context.imgui());
    std::vector<ImU32> out;
    ImDrawData* data = ImGui::GetDrawData();
    for (int i = 0; data && i < data->CmdListsCount; ++i)
      for (const ImDrawVert& v : data->CmdLists[i]->VtxBuffer) out.push_back(v.col);
    return out;
  }
  bool drew_colour(ImU32 colour) {
    for (ImU32 c : vertex_colours())
      if (c == colour) return true;
    return false;
  }

  HeadlessContext context;
  ui::ToolkitState toolkit;
  ui::GestureTracker tracker;
  Input input;
  bool repaint_requested = false;
};

struct FakeWindow : ui::WindowControls {
  void set_key_capture(ui::KeyCapture capture) override { captures.push_back(std::move(capture)); }
  void request_repaint_after(double seconds) override { repaints.push_back(seconds); }
  std::vector<ui::KeyCapture> captures;
  std::vector<double> repaints;
};

// The editor's content as the window runtime drives it.
class EditorDriver {
 public:
  explicit EditorDriver(ui::EditorServices services)
      : params(new_grain_params()),
        editor({params, params->editor_state, std::make_shared<FileCount>(), std::make_shared<VoiceCounter>(0),
                nullptr},
               std::move(services)) {}
  void open() {
    host = std::make_shared<ApplyingHost>(params);
    editor.window_opening(host);
    context = std::make_unique<HeadlessContext>();
    editor.build_context(*context);
    context->build_atlas();
  }
  void frame() {
    // As the wrappers run a frame: the host's gestures check for this role.
    const platform::ThreadRoleScope editor_role(platform::ThreadRole::Editor);
    ui::ContextScope scope(context->imgui());
    input.apply(ImGui::GetIO());
    ImGui::NewFrame();
    editor.update(*context, window);
    ImGui::Render();
  }
  void click(ui::Point at) {
    input.pointer = at;
    input.primary = true;
    frame();
    input.primary = false;
    frame();
  }
  void close() {
    editor.window_closed();
    context.reset();
  }
  // The toolkit window of a container, by kind and id text.
  ImGuiWindow* window_named(std::string_view kind, std::string_view id_text) {
    ui::ContextScope scope(context->imgui());
    const std::string name = ui::detail::window_name(kind, ui::hash_id(id_text));
    return ImGui::FindWindowByName(name.c_str());
  }

  GrainParamsHandle params;
  ui::EditorWindow editor;
  std::shared_ptr<ApplyingHost> host;
  std::unique_ptr<HeadlessContext> context;
  FakeWindow window;
  Input input;
};

}  // namespace morvane::testing
