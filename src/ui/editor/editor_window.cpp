// The editor shell.
//   build_editor_content   once per plug-in instance
//   EditorWindow           the EditorContent the window runtime drives
//   update_editor          the per-frame order
//   draw_main_panel        background, version label, gear, power row, areas
#include "base/version.hpp"
#include "ui/editor/editor_window.hpp"

#include <algorithm>
#include <utility>

#include "plugin/top_level_parameters.hpp"
#include "ui/editor/handlers.hpp"
#include "ui/editor/setup.hpp"
#include "ui/toolkit/containers.hpp"
#include "ui/toolkit/guards.hpp"
#include "ui/toolkit/palette.hpp"
#include "ui/widgets/toggles.hpp"
#include "utilities/configuration/config_file.hpp"
#include "utilities/update_check/update_request.hpp"
#include "utilities/json/reader.hpp"
#include "base/logging.hpp"

namespace morvane::ui {

namespace {
constexpr const char* kTarget = "morvane::ui::editor::editor_window";
}  // namespace

EditorServices default_editor_services() {
  return {[](const std::string& key) { return config_get(key); },
          [] { (void)update::spawn_update_check(); },
          [] { return update::take_update_notification(); },
          open_url_on_own_thread};
}

KeyCapture key_capture_list(bool quant_editor_open, bool modal_or_popup_open) {
  KeyCapture capture;
  capture.characters = quant_editor_open
                           ? U".ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz ,=\"-_#[](){}"
                           : U".ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz";
  if (quant_editor_open) {
    capture.enter = true;
    capture.backspace = true;
  }
  capture.escape = modal_or_popup_open;
  return capture;
}

EditorWindow::EditorWindow(EditorHandles handles, EditorServices services)
    : handles_(std::move(handles)), services_(std::move(services)) {
  state_.host_state_slot = new_host_state_slot();
  state_.applied_settings = read_morph_exclusions(*handles_.params);
  if (services_.config_get) {
    if (auto text = services_.config_get("max_voices_override"))
      state_.applied_settings.max_voices_override = read_override_number(*text);
  }
  state_.last_morph_position = handles_.params->pmorph.value();
  state_.current_preset = handles_.params->curpre;
}

EditorWindow::~EditorWindow() {
  // A queue job waiting for this editor's thread goes on without it.
  state_.inbox->close();
  setter_.end_all();
}

void EditorWindow::window_opening(HostStateHandlePtr handle) {
  // Reopened with the same handle: the slot has it already, and its lock may
  // be held for seconds by a load that decodes.
  if (handle == setter_.host()) return;
  (void)set_host_state_handle(*state_.host_state_slot, handle);
  // Work posted for this thread asks the host for a UI-thread call, so it
  // runs also while no window is there to tick.
  state_.inbox->set_waker([handle] {
    if (handle) handle->request_ui_call();
  });
  setter_.set_host(std::move(handle));
}

void EditorWindow::build_context(DrawingContext& context) {
  ContextScope scope(context.imgui());
  toolkit_ = std::make_unique<ToolkitState>();
  toolkit_generation_ = context.generation();
  install_fonts(*toolkit_);
  install_text_styles(toolkit_->style);
}

void EditorWindow::update(DrawingContext& context, WindowControls& window) {
  ContextScope scope(context.imgui());
  if (!toolkit_ || toolkit_generation_ != context.generation()) {
    // No build step for this context: draw without our fonts rather than
    // touch the atlas during a frame.
    if (!missing_fonts_logged_) {
      MV_LOG_WARN(kTarget, "Drawing context was not prepared; the editor's fonts are missing");
      missing_fonts_logged_ = true;
    }
    toolkit_ = std::make_unique<ToolkitState>();
    toolkit_generation_ = context.generation();
    install_text_styles(toolkit_->style);
  }
  Frame frame(*toolkit_);
  update_editor(context, frame, window);
  frame.finish();
  setter_.end_frame([&frame](WidgetId owner) { return frame.was_held(owner); });
  if (const auto after = frame.repaint_after()) window.request_repaint_after(*after);
}

void EditorWindow::frame_failed(std::string_view) {
  setter_.end_all();
  // The toolkit context is rebuilt; its presses and memory go with it.
  toolkit_.reset();
}

void EditorWindow::window_hidden() { setter_.end_all(); }

void EditorWindow::window_closed() {
  setter_.end_all();
  toolkit_.reset();
}

void EditorWindow::run_posted_work() {
  tell_crossed_values();
  PresetLoadQueue& changes = *state_.state_changes;
  state_.inbox->run_pending([&](std::string_view id, float normalized) {
    setter_.begin(id);
    // A state the host began to load before the value is written (from
    // inside the begin, or on another of its threads) stands: only the end
    // follows. One that begins later restores its own value over ours.
    const bool sent = setter_.set_if(id, normalized, [&](const std::function<void()>& write) {
      return changes.run_unless_superseded(write);
    });
    // One that began while the value was on its way (the host's edit
    // handler may wait for the lock its load holds): the host may take our
    // value after the load, so it hears the restored one after it.
    if (sent && changes.superseded()) tell_restored_value(id, normalized);
    setter_.end(id);
  });
}

void EditorWindow::tell_restored_value(std::string_view id, float crossed) {
  PresetLoadQueue& changes = *state_.state_changes;
  // Read first: a load that begins after it refuses the write below.
  const std::uint64_t loads = changes.host_loads();
  // Not restored yet: a gesture of its own tells it once the load applied.
  if (changes.host_load_in_progress()) {
    crossed_.insert_or_assign(std::string(id), crossed);
    return;
  }
  // Put back only while no later load has begun: that one comes next.
  const std::optional<float> told = setter_.tell_restored(id, crossed, [&](const std::function<void()>& write) {
    return changes.run_unless_loaded_since(loads, write);
  });
  // Crossed by the next load: what the host may take after it is the value
  // just told (the first load's, where it was written back), not ours.
  if (changes.host_loads() != loads) crossed_.insert_or_assign(std::string(id), told.value_or(crossed));
}

void EditorWindow::tell_crossed_values() {
  if (crossed_.empty() || state_.state_changes->host_load_in_progress()) return;
  for (const auto& [id, crossed] : std::exchange(crossed_, {})) {
    setter_.begin(id);
    tell_restored_value(id, crossed);
    setter_.end(id);
  }
}

void EditorWindow::host_load(const std::function<void()>& apply) {
  // Init Patch waiting for the UI thread's gestures is dropped before the
  // wait for the change under way. While its gestures wait or run, the load
  // never waits for it: this thread may be inside one of them (the host
  // loads from inside a gesture), or the host may hold the UI thread up
  // while it loads on another thread. It stops at its next gesture, finding
  // itself superseded.
  state_.state_changes->host_load([this] { state_.inbox->drop_waiting(); }, apply);
}

void EditorWindow::apply_max_voices_override() {
  if (state_.override_applied) return;
  state_.override_applied = true;
  const auto v = state_.applied_settings.max_voices_override;
  if (!v) return;
  const auto plain = static_cast<std::int32_t>(std::clamp<std::uint32_t>(*v, 1, 500));
  setter_.change(param_id(&GrainParams::mxvoizz), handles_.params->mxvoizz.preview_normalized(plain));
}

void EditorWindow::update_editor(DrawingContext& context, Frame& frame, WindowControls& window) {
  // 0. What the state-change queue handed to this thread (Init Patch's
  // gestures), before anything draws the values. The plug-in's UI tick runs
  // it too, so it never waits for a window that is hidden or closed.
  run_posted_work();

  // 1. Keys the editor takes from the host.
  // Escape also while a text field is being edited (it cancels the edit) and
  // while the slot menu, which floats outside the toolkit's popups, is open.
  window.set_key_capture(key_capture_list(
      state_.quant_window.editor.has_value(),
      frame.modal_or_popup_open() || frame.text_input_wanted() || state_.slot_menu.open));

  // 2. A new drawing context: textures of the old one are stale (and never
  // released in this one).
  const std::uint64_t generation = context.generation();
  auto& bg = state_.background_texture;
  if (bg && (bg->generation != generation || !context.knows_texture(bg->texture))) {
    if (bg->generation == generation && context.knows_texture(bg->texture)) context.release_texture(bg->texture);
    bg.reset();
  }
  if (!bg || state_.texture_cache_generation != generation) {
    state_.texture_cache.clear();
    state_.texture_cache_generation = generation;
  }

  // 3. The background picture, then the once-per-process update check.
  if (!bg) {
    const RgbaImage& image = load_background_image();
    if (TextureHandle texture =
            context.upload_texture("gui_bg", image.pixels.data(), image.width, image.height, TextureFilter::Linear))
      bg = ContextTexture{texture, generation};
    if (services_.spawn_update_check) services_.spawn_update_check();
  }

  // 4. A waiting update notice, while no modal is shown.
  if (!state_.modal_state && services_.take_update_notification) {
    if (auto text = services_.take_update_notification()) state_.modal_state = UpdateNotice{std::move(*text)};
  }

  // 5. The max-voices override, once per EditorState.
  apply_max_voices_override();

  // 6. The main panel.
  central_panel(frame, [&](Ui& ui) {
    const RgbaImage& image = load_background_image();
    if (bg)
      ui.painter().image(bg->texture,
                         Rect(Point(0, 0), Point(image.width / 2.0f, image.height / 2.0f)), Point(0, 0),
                         Point(1, 1), Color32::rgb(255, 255, 255));
    draw_main_panel(ui, context);
  });
  settings_gear_button(frame, context, state_, handles_);

  // 7. The update notice.
  show_modals(frame, state_.modal_state, services_.open_url);

  // 8. The Pitch Quantization window: a finished read opens it, a save that
  // reports success closes it.
  QuantWindow& quant = state_.quant_window;
  poll_quant_window(quant);
  if (quant.editor)
    act_on_quant_action(quant, quant_editor_window(frame, *quant.editor, quant_window_busy(quant)),
                        state_.host_state_slot);

  // 9. The file-pool editor; Apply goes on the state-change queue.
  if (state_.file_pool_editor)
    act_on_pool_action(state_.file_pool_editor, file_pool_modal(frame, *state_.file_pool_editor),
                       preset_context(state_), state_.pool_applying);

  // 10. The Settings window.
  settings_window(frame, state_);
}

void EditorWindow::draw_main_panel(Ui& ui, DrawingContext& context) {
  if (state_.hints_mode) {
    area(ui.frame(), "version_label", Point(780.0f, 10.0f), [](Ui& label) {
      label.label(std::string("v") + kVersionText, {14.0f, FontFamily::Proportional}, palette::light_text);
    });
  }
  // Power row.
  ui.add_space(30.0f);
  ui.horizontal([&](Ui& row) {
    row.add_space(250.0f);
    row.scope([&](Ui& scope) {
      bool on = handles_.params->on.value();
      power_button(scope, on, setter_, {handles_.params->on, param_id(&GrainParams::on)});
    });
  });
  parameter_area(ui, context, handles_, setter_, state_);
  ui.add_space(30.0f);
  ui.horizontal([&](Ui& row) { lower_row(row, handles_, setter_, state_); });
  ui.add_space(-10.0f);
  preset_bar(ui, handles_, state_);
}

std::unique_ptr<EditorContent> build_editor_content(EditorHandles handles, EditorServices services) {
  return std::make_unique<EditorWindow>(std::move(handles), std::move(services));
}

}  // namespace morvane::ui
