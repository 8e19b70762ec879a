#pragma once
// Stand-ins for the GPU, the native window and the editor's content, each
// recording what the runtime asked of it.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "imgui.h"
#include "platform/plugin_window.hpp"
#include "ui/runtime/frame_runner.hpp"
#include "ui/runtime/gpu_backend.hpp"

namespace morvane::ui::testing {

// Which fake GL context is current (what begin_drawing makes current).
inline const void*& fake_current_gl() {
  static const void* current = nullptr;
  return current;
}

struct GpuLog {
  int inits = 0, shutdowns = 0, frames = 0;
  std::vector<std::uintptr_t> created, deleted;
  std::vector<const void*> deleted_in;  // the context current at each deletion
  std::vector<bool> atlas_built_at_frame;
};

class CountingBackend final : public GpuBackend {
 public:
  CountingBackend(GpuLog& log, const void* gl_context) : log_(log), gl_(gl_context) {}
  bool init() override {
    ++log_.inits;
    ImGui::GetIO().BackendRendererName = "counting";
    return true;
  }
  void shutdown() override {
    ++log_.shutdowns;
    ImGui::GetIO().BackendRendererName = nullptr;
  }
  void new_frame() override {
    // As the GL renderers do: the atlas's pixels become a texture (the
    // runtime has built the atlas by now).
    log_.atlas_built_at_frame.push_back(ImGui::GetIO().Fonts->IsBuilt());
    ImGui::GetIO().Fonts->SetTexID(reinterpret_cast<ImTextureID>(std::uintptr_t{1}));
  }
  void render(ImDrawData*) override { ++log_.frames; }
  std::uintptr_t create_texture(const std::uint8_t*, int, int, TextureFilter) override {
    const std::uintptr_t id = 100 + log_.created.size();
    log_.created.push_back(id);
    return id;
  }
  void delete_texture(std::uintptr_t t) override {
    log_.deleted.push_back(t);
    log_.deleted_in.push_back(fake_current_gl());
  }
  bool context_current() const override { return fake_current_gl() == gl_; }

 private:
  GpuLog& log_;
  const void* gl_;
};

class ManualClock final : public FrameClock {
 public:
  double now = 10.0;
  double seconds() override { return now; }
};

// Content whose frame does whatever the test asks, recording each call.
class ScriptedContent final : public EditorContent {
 public:
  std::vector<std::string> calls;
  std::function<void(DrawingContext&, WindowControls&)> on_update;
  std::function<void(DrawingContext&)> on_build;
  std::vector<float> delta_times;
  std::vector<std::uint64_t> generations;
  HostStateHandlePtr handle;

  void window_opening(HostStateHandlePtr h) override {
    handle = std::move(h);
    calls.push_back("opening");
  }
  void build_context(DrawingContext& c) override {
    calls.push_back("build");
    generations.push_back(c.generation());
    if (on_build) on_build(c);
  }
  void update(DrawingContext& c, WindowControls& w) override {
    calls.push_back("update");
    delta_times.push_back(ImGui::GetIO().DeltaTime);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    if (ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration)) {
      if (on_update) on_update(c, w);
    }
    ImGui::End();
  }
  void frame_failed(std::string_view what) override { calls.push_back("failed:" + std::string(what)); }
  void window_hidden() override { calls.push_back("hidden"); }
  void window_closed() override { calls.push_back("closed"); }

  int count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c.rfind(call, 0) == 0;
    return n;
  }
};

class FakeWindow final : public platform::PluginWindow {
 public:
  std::vector<platform::WindowEvent> pending;
  std::vector<platform::WindowEvent> forwarded;
  std::vector<std::string> calls;
  std::string clipboard_text;
  int drawing_scopes = 0;  // begin_drawing calls: every GL call is inside one
  bool is_alive = true;
  bool is_viewable = true;
  bool focused = false;  // what has_keyboard_focus answers
  KeyRouter router;
  // As X tells it: the change comes with the next events read.
  std::optional<bool> viewable_with_events;
  int token = 0;  // its address is the fake GL context
  std::vector<std::tuple<int, int, double>> resizes;  // width, height, scale
  double system_scale_value = 0.0;                   // what the "system" says
  std::uintptr_t owner = 0;                           // the host's top-level window

  platform::GlFlavor gl_flavor() const override { return platform::GlFlavor::Core33; }
  const void* gl_context() const override { return &token; }
  int event_fd() const override { return 42; }
  bool alive() const override { return is_alive; }
  bool viewable() override { return is_viewable; }
  // Keys are routed as a window reads them: the editor's are handed out,
  // the rest recorded as handed on to the host.
  void poll_events(std::vector<platform::WindowEvent>& out) override {
    for (const platform::WindowEvent& e : pending) {
      const bool key = e.type == platform::WindowEvent::Type::KeyDown || e.type == platform::WindowEvent::Type::KeyUp;
      if (!key || !router || router(e)) {
        out.push_back(e);
      } else {
        forwarded.push_back(e);
      }
    }
    pending.clear();
    if (viewable_with_events) is_viewable = *viewable_with_events;
    viewable_with_events.reset();
  }
  bool begin_drawing() override {
    ++drawing_scopes;
    fake_current_gl() = &token;
    return true;
  }
  void end_drawing(bool) override { fake_current_gl() = nullptr; }
  void set_cursor(platform::MouseCursor) override {}
  void take_focus() override { calls.push_back("take_focus"); }
  void return_focus() override { calls.push_back("return_focus"); }
  void set_clipboard(const std::string& utf8) override { clipboard_text = utf8; }
  std::string clipboard() override { return clipboard_text; }
  bool has_keyboard_focus() const override { return focused; }
  void route_keys(KeyRouter r) override { router = std::move(r); }
  void resize(int width, int height, double scale) override { resizes.emplace_back(width, height, scale); }
  double system_scale() const override { return system_scale_value; }
  std::uintptr_t dialog_owner() const override { return owner; }
};

}  // namespace morvane::ui::testing
