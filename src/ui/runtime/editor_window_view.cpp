#include "ui/runtime/editor_window_view.hpp"

#include <cmath>
#include <exception>
#include <functional>
#include <set>
#include <vector>

#include "platform/dialog_owner.hpp"
#include "platform/thread_checks.hpp"
#include "ui/runtime/input_queue.hpp"
#include "ui/runtime/key_decision.hpp"
#include "base/logging.hpp"

namespace morvane::ui {
namespace {

using platform::WindowEvent;

constexpr const char* kLog = "morvane::ui::runtime";

class EditorWindowView final : public wrapper::EditorView, public WindowControls, public ClipboardAccess {
 public:
  explicit EditorWindowView(EditorViewParts parts) : parts_(std::move(parts)) {
    if (!parts_.window_state) parts_.window_state = std::make_shared<framework::EditorWindowState>();
    if (!parts_.open_window) parts_.open_window = platform::open_plugin_window;
    if (!parts_.make_backend) {
      parts_.make_backend = [](platform::PluginWindow& w) {
        return new_gl_backend(w.gl_flavor(), w.gl_context());
      };
    }
    if (!parts_.clock) parts_.clock = &steady_frame_clock();
  }

  ~EditorWindowView() override { close_window(); }

  std::uint32_t width() const override { return parts_.window_state->width.load(); }
  std::uint32_t height() const override { return parts_.window_state->height.load(); }

  bool set_scale(double scale) override {
    if (!std::isfinite(scale) || scale <= 0.0) return false;
    host_scale_ = true;
    apply_scale(scale);
    return true;
  }

  double scale() const override { return scale_; }

  void set_size_listener(std::function<void(std::uint32_t, std::uint32_t)> listener) override {
    size_listener_ = std::move(listener);
  }

  // The wrapper opens and closes the window on the host's main thread, and
  // hands on frames, window events and keys as the editor thread.
  bool open(std::uintptr_t parent) override {
    MV_EXPECT_THREAD(MainThread, "EditorView::open");
    if (window_) return false;
    try {
      std::string error;
      const int w = static_cast<int>(std::lround(width() * scale_));
      const int h = static_cast<int>(std::lround(height() * scale_));
      window_ = parts_.open_window(parent, w, h, scale_, error);
      if (!window_) {
        MV_LOG_WARN(kLog, "The editor window could not be opened: {}", error);
        return false;
      }
      parts_.content->window_opening(parts_.host_state);
      runner_ = std::make_unique<FrameRunner>(
          *parts_.content, [this] { return parts_.make_backend(*window_); }, *parts_.clock, this,
          static_cast<float>(width()), static_cast<float>(height()), static_cast<float>(scale_));
      queue_.clear();
      taken_keys_.clear();
      capture_ = {};
      text_active_ = false;
      press_inside_ = false;
      window_->route_keys([this](const WindowEvent& e) { return route_key(e); });
      shown_ = true;  // until a tick finds otherwise
      if (window_->paces_own_frames() && !window_->run_own_timer(window_tick_)) {
        MV_LOG_WARN(kLog, "The editor window's timer could not be started: it draws no frames");
      }
      parts_.window_state->open.store(true);
      follow_system_scale();
      return true;
    } catch (const std::exception& e) {
      MV_LOG_ERROR(kLog, "Opening the editor window failed: {}", e.what());
      runner_.reset();
      window_.reset();
      return false;
    }
  }

  void close() override {
    MV_EXPECT_THREAD(MainThread, "EditorView::close");
    close_window();
  }

  void set_window_tick(std::function<void()> tick) override { window_tick_ = std::move(tick); }
  bool paces_own_frames() const override { return window_ && window_->paces_own_frames(); }

  bool is_open() const override { return window_ != nullptr; }
  int event_fd() const override { return window_ ? window_->event_fd() : -1; }

  void on_fd_ready() override {
    MV_EXPECT_THREAD(EditorThread, "EditorView::on_fd_ready");
    try {
      pump_events();
    } catch (const std::exception& e) {
      MV_LOG_ERROR(kLog, "Reading window events failed: {}", e.what());
    }
  }

  void on_timer() override {
    MV_EXPECT_THREAD(EditorThread, "EditorView::on_timer");
    if (!window_) return;
    try {
      pump_events();
      if (!window_->alive() || runner_->gave_up()) return;
      follow_system_scale();
      if (!check_shown()) return;
      if (!window_->begin_drawing()) return;
      // What the frame asks for (a file dialog, an error box) is asked for
      // from the host's window, also on the threads the frame starts.
      const platform::DialogOwnerScope owned({window_->dialog_owner()});
      const FrameOutcome outcome = runner_->run_frame(queue_.take_frame(), *this);
      window_->end_drawing(outcome.drawn);
      if (outcome.drawn) {
        window_->set_cursor(outcome.cursor);
        text_active_ = outcome.want_text_input;
        // The keyboard is taken for a field the user pressed into, never
        // back from a window it went to since.
        if (text_active_ && !focus_taken_ && press_inside_) {
          window_->take_focus();
          focus_taken_ = true;
        } else if (!text_active_ && focus_taken_) {
          window_->return_focus();
          focus_taken_ = false;
        }
      }
    } catch (const std::exception& e) {
      MV_LOG_ERROR(kLog, "An editor frame failed outside the toolkit: {}", e.what());
    }
  }

  void set_hidden(bool hidden) override { host_hidden_ = hidden; }

  // Also with no window: the content outlives it.
  void run_posted_work() override {
    MV_EXPECT_THREAD(MainThread, "EditorView::run_posted_work");
    MV_THREAD_ROLE(Editor);
    contained("Work handed to the editor's thread failed", [&] { parts_.content->run_posted_work(); });
  }

  void host_load(const std::function<void()>& apply) override {
    // The UI thread, or a host's other thread that loads there.
    MV_EXPECT_THREAD(NotAudioThread, "EditorView::host_load");
    // The host's state loads whatever the editor's part does; a failure of
    // the restore itself goes back to the wrapper.
    bool applied = false;
    std::exception_ptr failed;
    contained("Dropping the editor's queued changes failed", [&] {
      parts_.content->host_load([&] {
        applied = true;
        try {
          apply();
        } catch (...) {
          failed = std::current_exception();
        }
      });
    });
    if (!applied) apply();
    if (failed) std::rethrow_exception(failed);
  }

  // Nothing is typed into a window that cannot be seen. While the window
  // itself gets the keys, a host's key call is the same key a second time.
  bool takes_key(char16_t character, std::int16_t virtual_key, std::int16_t modifiers) const override {
    return window_ && shown_ && !window_->has_keyboard_focus() &&
           editor_takes_key(capture_, text_active_, vst3_key_stroke(character, virtual_key, modifiers));
  }

  bool host_key(bool pressed, char16_t character, std::int16_t virtual_key,
                std::int16_t modifiers) override {
    MV_EXPECT_THREAD(EditorThread, "EditorView::host_key");
    if (!window_) return false;
    WindowEvent e;
    e.type = pressed ? WindowEvent::Type::KeyDown : WindowEvent::Type::KeyUp;
    e.key = vst3_key_stroke(character, virtual_key, modifiers);
    e.mods = e.key.mods;
    const std::uint32_t code = host_key_code(character, virtual_key);
    if (pressed) {
      if (!takes_key(character, virtual_key, modifiers)) return false;
      taken_keys_.insert(code);
    } else {
      if (taken_keys_.erase(code) == 0) return false;
    }
    queue_.push(e);
    return true;
  }

  // WindowControls
  void set_key_capture(KeyCapture capture) override { capture_ = std::move(capture); }
  // Nothing to do: every tick of the window timer (15 ms) draws a frame,
  // input or not, and frames can come from no other source (they run on
  // the host's UI thread, in its timer callbacks). No request could bring
  // a frame sooner, and none is ever left waiting.
  void request_repaint_after(double) override {}

  // ClipboardAccess
  std::string get() override { return window_ ? window_->clipboard() : std::string(); }
  void set(const std::string& utf8) override {
    if (window_) window_->set_clipboard(utf8);
  }

 private:
  // The content's work outside a frame: a failure is logged, never passed on.
  template <class F>
  static void contained(const char* failure, F&& work) {
    try {
      work();
    } catch (const std::exception& e) {
      MV_LOG_ERROR(kLog, "{}: {}", failure, e.what());
    } catch (...) {
      MV_LOG_ERROR(kLog, "{}", failure);
    }
  }
  // close() without its thread check: the destructor runs wherever the
  // instance ends.
  void close_window() {
    if (!window_) return;
    try {
      parts_.content->window_closed();
    } catch (const std::exception& e) {
      MV_LOG_ERROR(kLog, "Closing the editor failed: {}", e.what());
    } catch (...) {
    }
    try {
      // The drawing context's GPU objects are freed in their own GL context.
      if (window_->alive() && window_->begin_drawing()) {
        runner_->drop_context();
        window_->end_drawing(false);
      }
      runner_.reset();
      if (focus_taken_) window_->return_focus();
    } catch (const std::exception& e) {
      MV_LOG_ERROR(kLog, "Dropping the editor's drawing context failed: {}", e.what());
    }
    runner_.reset();
    focus_taken_ = false;
    window_.reset();
    queue_.clear();
    taken_keys_.clear();
    parts_.window_state->open.store(false);
  }

  // The window at `scale`: resized and drawn at it from the next frame, the
  // pointer mapped with it, and the wrapper told the new size.
  void apply_scale(double scale) {
    if (scale == scale_) return;
    scale_ = scale;
    if (!window_) return;
    const auto w = static_cast<std::uint32_t>(std::lround(width() * scale_));
    const auto h = static_cast<std::uint32_t>(std::lround(height() * scale_));
    window_->resize(static_cast<int>(w), static_cast<int>(h), scale_);
    runner_->set_scale(static_cast<float>(scale_));
    if (size_listener_) size_listener_(w, h);
  }

  // Until the host gives a scale, the system's for the window counts (a
  // monitor's DPI, also after the window moved to another monitor).
  void follow_system_scale() {
    if (host_scale_) return;
    const double system = window_->system_scale();
    if (std::isfinite(system) && system > 0.0) apply_scale(system);
  }

  static std::uint32_t host_key_code(char16_t character, std::int16_t virtual_key) {
    return virtual_key != 0 ? 0x10000u + static_cast<std::uint16_t>(virtual_key) : character;
  }

  // Whether this tick draws: only while the window can be seen and the host
  // has not hidden it, so a window the host keeps unmapped costs no OpenGL
  // call and no request to the display server. Called after pump_events:
  // the events that showed the window again are read, and the first tick
  // after draws.
  bool check_shown() {
    const bool now = !host_hidden_ && window_->viewable();
    if (now == shown_) return now;
    shown_ = now;
    if (!now) went_hidden();
    return now;
  }

  // A drag cannot go on unseen: its gestures end now. X sends the release of
  // a button held at this moment to some other window, so the toolkit lets
  // go of it here, and input that came before the window went is dropped.
  void went_hidden() {
    parts_.content->window_hidden();
    runner_->release_pointer();
    queue_.clear();
  }

  // The window asks as it reads each key: a press the editor takes, and
  // later its release, wait for the frames; the rest go on to the host at
  // once. The capture list and the text state change only between frames.
  bool route_key(const WindowEvent& e) {
    if (e.type == WindowEvent::Type::KeyUp) return taken_keys_.erase(e.native_code) > 0;
    if (!editor_takes_key(capture_, text_active_, e.key)) return false;
    taken_keys_.insert(e.native_code);
    return true;
  }

  // Window events into the queue (the keys among them are the editor's).
  void pump_events() {
    if (!window_) return;
    events_.clear();
    window_->poll_events(events_);
    for (const WindowEvent& e : events_) {
      if (e.type == WindowEvent::Type::ButtonDown) press_inside_ = true;
      if (e.type == WindowEvent::Type::FocusLost) focus_taken_ = press_inside_ = false;
      queue_.push(e);
    }
  }

  EditorViewParts parts_;
  double scale_ = 1.0;
  bool host_scale_ = false;  // the host gave one: the system's no longer counts
  std::function<void(std::uint32_t, std::uint32_t)> size_listener_;
  std::unique_ptr<platform::PluginWindow> window_;
  std::unique_ptr<FrameRunner> runner_;
  InputQueue queue_;
  std::vector<WindowEvent> events_;
  KeyCapture capture_;
  bool text_active_ = false;
  bool focus_taken_ = false;
  bool press_inside_ = false;  // a press in our window since the focus last left it
  bool host_hidden_ = false;
  bool shown_ = false;  // as of the last tick
  std::set<std::uint32_t> taken_keys_;
  std::function<void()> window_tick_;  // run by a window that paces its own frames
};

}  // namespace

std::unique_ptr<wrapper::EditorView> new_editor_window_view(EditorViewParts parts) {
  return std::make_unique<EditorWindowView>(std::move(parts));
}

}  // namespace morvane::ui
