/*
 * Gives a VST3 host a fixed-size view over the instance's one editor window. `attached` claims the
 * UI thread, hands the editor a size listener and a tick, opens it and, unless the editor paces
 * its own frames, registers a timer and an fd handler with the frame's run loop. Each frame runs
 * the core's UI tick and the editor's timer as one turn of the UI thread, or directly when there
 * is none. `removed`, or a last release while still attached, unregisters, closes the window and
 * takes back the listener and tick.
 */
#include "framework/wrapper/vst3_view.hpp"

#include <atomic>
#include <cmath>
#include <cstring>

#include "framework/wrapper/host_entry.hpp"
#include "framework/wrapper/vst3_ref_count.hpp"
#include "base/logging.hpp"

namespace morvane::wrapper {

using namespace vst3;

namespace {

// Period given to registerTimer: at 15 ms the host ticks about 1000 / 15 ≈ 66 frames a second.
constexpr std::uint64_t kFramePeriodMs = 15;

// Every method a host calls runs through host_entry (host_entry.hpp); the
// view's methods all belong to the UI thread.
constexpr EntryThread kUiThread = EntryThread::Main;
// For entries that any thread may make: reference counting, queryInterface, the destructor's close
// and the UI-thread claim.
constexpr EntryThread kAnyThread = EntryThread::Any;

class Vst3View final : public IPlugView,
                       public IPlugViewContentScaleSupport,
                       public ITimerHandler,
                       public IEventHandler {
 public:
  // The owner gets one reference here, given back last in the destructor.
  Vst3View(FUnknown* owner, PluginCore& core, EditorView& editor, Vst3UiThread* ui_thread)
      : owner_(owner), core_(core), editor_(editor), ui_thread_(ui_thread) {
    if (owner_) owner_->addRef();
  }
  virtual ~Vst3View() {
    // Hosts may release a view still attached (no removed()): a close that
    // fails must not leave the destructor.
    host_entry("IPlugView::release", kAnyThread, [&] { detach(); });
    // Released after detach, so the owner is still held while the window closes.
    if (owner_) owner_->release();
  }

  // FUnknown
  tresult queryInterface(const TUID iid, void** obj) override {
    // Any failure leaves `*obj` null, since it is cleared before the interface is matched.
    return host_entry("FUnknown::queryInterface", kAnyThread, tresult{kNoInterface}, [&]() -> tresult {
      if (!obj) return kInvalidArgument;
      *obj = nullptr;
      // FUnknown maps to the IPlugView base, so every query for it gives the same pointer.
      if (iid::FUnknown.equals(iid) || iid::IPlugView.equals(iid)) {
        *obj = static_cast<IPlugView*>(this);
      } else if (iid::IPlugViewContentScaleSupport.equals(iid)) {
        *obj = static_cast<IPlugViewContentScaleSupport*>(this);
      } else if (iid::ITimerHandler.equals(iid)) {
        *obj = static_cast<ITimerHandler*>(this);
      } else if (iid::IEventHandler.equals(iid)) {
        *obj = static_cast<IEventHandler*>(this);
      } else {
        return kNoInterface;
      }
      // Each successful query adds a reference that the caller releases.
      addRef();
      return kResultOk;
    });
  }
  std::uint32_t addRef() override { return refs_.add(); }
  // The count reaching zero deletes this view and runs the destructor's detach.
  std::uint32_t release() override { return refs_.release(this); }

  // IPlugView
  tresult isPlatformTypeSupported(FIDString type) override {
    return host_entry("IPlugView::isPlatformTypeSupported", kUiThread, tresult{kInternalError},
                      [&] { return supports(type) ? kResultTrue : kResultFalse; });
  }

  tresult attached(void* parent, FIDString type) override {
    // The claim comes before the UI-thread entry, so by the time the entry runs, this thread is
    // the UI thread.
    if (!claim_ui_thread("IPlugView::attached")) return kInternalError;
    return host_entry("IPlugView::attached", kUiThread, tresult{kInternalError}, [&]() -> tresult {
      // A second view gets kResultFalse while another view has the window open; so do a null
      // parent and any type but the native one.
      if (!supports(type) || !parent || editor_.is_open()) return kResultFalse;
      attached_ = true;
      // Set before opening: the window may take the system's scale as it opens.
      editor_.set_size_listener([this](std::uint32_t, std::uint32_t) { ask_frame_to_resize(); });
      editor_.set_window_tick([this] { onTimer(); });
      if (editor_.open(reinterpret_cast<std::uintptr_t>(parent))) {
        // Editors that pace their own frames tick through set_window_tick, so only the others need
        // the host's run loop.
        if (!editor_.paces_own_frames()) attach_run_loop();
        return kResultOk;
      }
      // Opening failed: the editor gives back the callbacks into this view, and nothing is
      // registered to undo.
      let_go_of_editor();
      return kResultFalse;
    });
  }

  tresult removed() override {
    return host_entry("IPlugView::removed", kUiThread, tresult{kInternalError}, [&] {
      detach();
      return kResultOk;
    });
  }

  tresult onWheel(float) override {
    return host_entry("IPlugView::onWheel", kUiThread, tresult{kInternalError}, [] { return kResultFalse; });
  }

  tresult onKeyDown(char16 key, std::int16_t key_code, std::int16_t modifiers) override {
    return host_entry("IPlugView::onKeyDown", kUiThread, tresult{kInternalError}, [&] {
      MV_THREAD_ROLE(Editor);
      return editor_.host_key(true, key, key_code, modifiers) ? kResultTrue : kResultFalse;
    });
  }

  tresult onKeyUp(char16 key, std::int16_t key_code, std::int16_t modifiers) override {
    return host_entry("IPlugView::onKeyUp", kUiThread, tresult{kInternalError}, [&] {
      MV_THREAD_ROLE(Editor);
      return editor_.host_key(false, key, key_code, modifiers) ? kResultTrue : kResultFalse;
    });
  }

  tresult getSize(ViewRect* size) override {
    return host_entry("IPlugView::getSize", kUiThread, tresult{kInternalError}, [&]() -> tresult {
      if (!size) return kInvalidArgument;
      *size = fixed_rect();
      return kResultOk;
    });
  }

  // The size is fixed: a host's own size is accepted only when it is ours.
  tresult onSize(ViewRect* size) override {
    return host_entry("IPlugView::onSize", kUiThread, tresult{kInternalError}, [&]() -> tresult {
      if (!size) return kInvalidArgument;
      const ViewRect r = fixed_rect();
      // Only width and height are compared. At 400x300 and scale 1.5 ours is 600x450, so
      // (10,10,610,460) passes and (0,0,600,451) does not.
      return size->right - size->left == r.right && size->bottom - size->top == r.bottom ? kResultOk
                                                                                          : kResultFalse;
    });
  }

  tresult onFocus(TBool) override {
    return host_entry("IPlugView::onFocus", kUiThread, tresult{kInternalError}, [] { return kResultOk; });
  }

  tresult setFrame(IPlugFrame* frame) override {
    return host_entry("IPlugView::setFrame", kUiThread, tresult{kInternalError}, [&] {
      frame_ = frame;
      return kResultOk;
    });
  }

  tresult canResize() override {
    return host_entry("IPlugView::canResize", kUiThread, tresult{kInternalError}, [] { return kResultFalse; });
  }

  tresult checkSizeConstraint(ViewRect* rect) override {
    return host_entry("IPlugView::checkSizeConstraint", kUiThread, tresult{kInternalError}, [&]() -> tresult {
      if (!rect) return kInvalidArgument;
      const ViewRect r = fixed_rect();
      // Keeps the host's top-left corner and sets the extent to ours, so the answer is always
      // kResultTrue.
      rect->right = rect->left + r.right;
      rect->bottom = rect->top + r.bottom;
      return kResultTrue;
    });
  }

  // IPlugViewContentScaleSupport: taken also while attached, which resizes
  // the window and asks the frame to follow (resizeView).
  tresult setContentScaleFactor(float factor) override {
    return host_entry("IPlugViewContentScaleSupport::setContentScaleFactor", kUiThread, tresult{kInternalError},
                      [&] { return editor_.set_scale(factor) ? kResultOk : kResultFalse; });
  }

  // ITimerHandler
  void onTimer() override {
    // A host whose timers fire on another thread moves the UI thread, and our own timer, there.
    if (!claim_ui_thread("ITimerHandler::onTimer")) return;
    host_entry("ITimerHandler::onTimer", kUiThread, [&] {
      const auto frame = [&] {
        core_.on_ui_tick();
        MV_THREAD_ROLE(Editor);
        editor_.on_timer();
      };
      if (ui_thread_) {
        // Skipped when this thread is not the UI thread or another turn is under way; the frame's
        // work then waits for the next tick.
        ui_thread_->run_turn(frame);
      } else {
        frame();
      }
    });
  }

  // IEventHandler
  void onFDIsSet(int) override {
    host_entry("IEventHandler::onFDIsSet", kUiThread, [&] {
      MV_THREAD_ROLE(Editor);
      editor_.on_fd_ready();
    });
  }

 private:
  // False when the claim failed (reported by host_entry).
  bool claim_ui_thread(const char* entry) {
    // claim returns void, so the comma gives true; host_entry gives false when the call fails.
    // With no UI-thread object there is nothing to claim.
    return !ui_thread_ || host_entry(entry, kAnyThread, false, [&] { return ui_thread_->claim(), true; });
  }

  static bool supports(FIDString type) { return type && std::strcmp(type, kPlatformTypeNative) == 0; }

  ViewRect fixed_rect() const {
    // lround rounds halves away from zero: width 333 at scale 1.5 is 499.5, which becomes 500.
    return {0, 0, static_cast<std::int32_t>(std::lround(editor_.width() * editor_.scale())),
            static_cast<std::int32_t>(std::lround(editor_.height() * editor_.scale()))};
  }

  // The host resizes its container (and calls onSize) inside resizeView.
  void ask_frame_to_resize() {
    // Without a frame, no host is asked to resize.
    if (!frame_) return;
    ViewRect size = fixed_rect();
    if (frame_->resizeView(this, &size) != kResultOk)
      MV_LOG_WARN("morvane", "The host refused to resize the editor's window to {}x{}", size.right, size.bottom);
  }

  void attach_run_loop() {
    void* loop = nullptr;
    // The run loop comes from queryInterface with a reference, which detach releases.
    if (!frame_ || frame_->queryInterface(iid::IRunLoop.bytes, &loop) != kResultOk || !loop) {
      MV_LOG_WARN("morvane", "The host offers no run loop: the editor window gets no frames");
      return;
    }
    run_loop_ = static_cast<IRunLoop*>(loop);
    // The results are kept so that detach unregisters only what the host took.
    timer_registered_ = run_loop_->registerTimer(static_cast<ITimerHandler*>(this), kFramePeriodMs) == kResultOk;
    const int fd = editor_.event_fd();
    // A negative fd means the editor has none to watch, so no handler is registered.
    fd_registered_ = fd >= 0 && run_loop_->registerEventHandler(static_cast<IEventHandler*>(this), fd) == kResultOk;
  }

  // Every view of the instance shares its one editor window: only the view
  // that opened it closes it. A second view the host made while one is open
  // (to ask its size, or refused) and let go never attached.
  void detach() {
    // A view that never attached, or has already detached, leaves the shared window and run loop
    // to the view that owns them.
    if (!attached_) return;
    if (run_loop_) {
      if (timer_registered_) run_loop_->unregisterTimer(static_cast<ITimerHandler*>(this));
      if (fd_registered_) run_loop_->unregisterEventHandler(static_cast<IEventHandler*>(this));
      timer_registered_ = fd_registered_ = false;
      run_loop_->release();
      run_loop_ = nullptr;
    }
    editor_.close();
    let_go_of_editor();
  }

  // The listener and tick this view handed the editor go with it.
  void let_go_of_editor() {
    editor_.set_size_listener({});
    editor_.set_window_tick({});
    attached_ = false;
  }

  FUnknown* owner_;
  PluginCore& core_;
  EditorView& editor_;
  Vst3UiThread* ui_thread_;
  Vst3RefCount refs_;
  IPlugFrame* frame_ = nullptr;  // not counted, as hosts expect
  IRunLoop* run_loop_ = nullptr;
  bool timer_registered_ = false;
  bool fd_registered_ = false;
  bool attached_ = false;  // the editor's window is this view's
};

}  // namespace

IPlugView* new_vst3_view(FUnknown* owner, PluginCore& core, EditorView& editor, Vst3UiThread* ui_thread) {
  // The count starts at one, which is the caller's reference.
  return new Vst3View(owner, core, editor, ui_thread);
}

}  // namespace morvane::wrapper
