#pragma once
// The editor shell: builds the editor's content once per plug-in instance
// (no window yet) and runs its per-frame update. The window runtime owns the
// toolkit context and calls the EditorContent operations on the UI thread.
// Log target: morvane::ui::editor::editor_window.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <map>
#include <string>
#include <string_view>

#include "ui/editor/editor_window_parts.hpp"
#include "ui/editor/editor_window_state.hpp"
#include "ui/editor/modals.hpp"
#include "ui/toolkit/editor_content.hpp"
#include "ui/toolkit/gestures.hpp"
#include "ui/toolkit/toolkit_state.hpp"

namespace morvane::ui {

// What the editor asks of the world outside the window; tests give fakes.
struct EditorServices {
  std::function<std::optional<std::string>(const std::string& key)> config_get;
  std::function<void()> spawn_update_check;
  std::function<std::optional<std::string>()> take_update_notification;
  UrlOpener open_url;
};
// The configuration file, the update check and the default handler.
EditorServices default_editor_services();

// The keys the editor takes from the host this frame.
KeyCapture key_capture_list(bool quant_editor_open, bool modal_or_popup_open);

class EditorWindow final : public EditorContent {
 public:
  EditorWindow(EditorHandles handles, EditorServices services);
  ~EditorWindow() override;

  void window_opening(HostStateHandlePtr handle) override;
  void build_context(DrawingContext& context) override;
  void update(DrawingContext& context, WindowControls& window) override;
  void frame_failed(std::string_view what) override;
  void window_hidden() override;
  void window_closed() override;
  void run_posted_work() override;
  void host_load(const std::function<void()>& apply) override;

  EditorState& state() { return state_; }
  const EditorHandles& handles() const { return handles_; }
  GestureTracker& setter() { return setter_; }

 private:
  void update_editor(DrawingContext& context, Frame& frame, WindowControls& window);
  void draw_main_panel(Ui& ui, DrawingContext& context);
  void apply_max_voices_override();
  // Inside the parameter's gesture, after a host's load crossed the value
  // we sent (`crossed`): the host hears the restored value, now or in a
  // gesture of its own once the load has applied.
  void tell_restored_value(std::string_view id, float crossed);
  void tell_crossed_values();

  EditorHandles handles_;
  EditorServices services_;
  EditorState state_;
  GestureTracker setter_;
  std::unique_ptr<ToolkitState> toolkit_;
  std::uint64_t toolkit_generation_ = 0;
  bool missing_fonts_logged_ = false;
  // Parameters whose restored value the host is still to hear, with the
  // value of ours that crossed the load.
  std::map<std::string, float> crossed_;
};

// The editor's content for one plug-in instance: reads the morph exclusions
// and the max-voices override, builds the EditorState. No window yet.
std::unique_ptr<EditorContent> build_editor_content(EditorHandles handles,
                                                    EditorServices services = default_editor_services());

}  // namespace morvane::ui
