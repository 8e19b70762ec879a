/*
 * Serves the CLAP gui extension for one embedded, fixed-size editor window and drives its frames
 * from whichever clock the host allows. create looks up the host's timer, fd and gui interfaces.
 * set_parent then opens the view inside the host's window and, unless the view paces its own
 * frames, start_timer picks a clock: a host timer, or failing that a private ticker thread that
 * asks the host for main-thread callbacks. Every frame goes through tick, which runs the core's UI
 * work and then the view's timer step. destroy stops whatever clock was started and closes the
 * view. The C tables at the end pass each host call through host_entry to the instance that
 * clap_gui_of finds.
 */
#include "framework/wrapper/clap_gui.hpp"

#include <chrono>
#include <cmath>
#include <cstring>
#include <string_view>

#include "framework/wrapper/host_entry.hpp"
#include "platform/thread_role.hpp"
#include "platform/threads.hpp"
#include "base/crash_guard.hpp"
#include "base/logging.hpp"

namespace morvane::wrapper {
namespace {

// Frame interval in milliseconds, used both for the host timer and for the ticker thread's wait,
// so roughly 66 frames a second (1000 / 15).
constexpr std::uint32_t kFramePeriodMs = 15;

#if defined(_WIN32)
// An HWND; the window's own timer drives the frames (no host timer, no fd).
std::uintptr_t parent_handle(const clap_window_t& w) { return reinterpret_cast<std::uintptr_t>(w.win32); }
#else
// On X11 the parent is a window id, widened to the uintptr_t that the view's open takes.
std::uintptr_t parent_handle(const clap_window_t& w) { return static_cast<std::uintptr_t>(w.x11); }
#endif
// The only window API offered. Floating windows are not offered at all (see api_supported).
constexpr const char* kWindowApi = kClapWindowApiNative;

// A null api string counts as unsupported; any other is an exact match against kWindowApi.
bool is_our_api(const char* api) { return api && std::string_view(api) == kWindowApi; }

}  // namespace

// view_ is read from the core once and may be null. In that case api_supported and create answer
// false, so created_ stays false and every later bool call fails too.
ClapGui::ClapGui(const clap_host_t* host, PluginCore& core) : host_(host), core_(core), view_(core.editor_view()) {}

// Runs destroy, so a host that skips gui.destroy still has the timer, fd and ticker thread
// released before the members go; it does nothing if create never succeeded.
ClapGui::~ClapGui() { destroy(); }

bool ClapGui::api_supported(const char* api, bool floating) const { return view_ && !floating && is_our_api(api); }

bool ClapGui::create(const char* api, bool floating) {
  // A second create without destroy is refused, as is a floating request or an instance whose core
  // has no editor view.
  if (!api_supported(api, floating) || created_) return false;
  // The host's extensions are asked for on the main thread, after init.
  if (host_ && host_->get_extension) {
    // Any of these may come back null. Each is checked where it is used, and a missing timer sends
    // start_timer to the ticker-thread fallback.
    host_timer_ = static_cast<const clap_host_timer_support_t*>(host_->get_extension(host_, kClapExtTimerSupport));
    host_fd_ = static_cast<const clap_host_posix_fd_support_t*>(host_->get_extension(host_, kClapExtPosixFdSupport));
    host_gui_ = static_cast<const clap_host_gui_t*>(host_->get_extension(host_, kClapExtGui));
  }
  created_ = true;
  if (view_) {
    view_->set_hidden(false);
    // The view reports its own size changes (for instance after set_scale) through this listener,
    // which passes them on as request_resize. The lambda captures this, which is why destroy
    // clears it.
    view_->set_size_listener([this](std::uint32_t w, std::uint32_t h) { request_host_resize(w, h); });
  }
  return true;
}

void ClapGui::destroy() {
  if (!created_) return;
  // The clock is stopped before close, so no timer, fd or ticker frame reaches a view that is
  // closing.
  stop_timer();
  if (view_) {
    view_->close();
    // Clearing the listener drops the captured this pointer, so later size reports from the view
    // cannot reach this object.
    view_->set_size_listener({});
  }
  // Resetting the flag lets a later create succeed again on the same object.
  created_ = false;
}

// Taken also while the window is open: it is resized at once and the host
// asked to follow (request_resize); get_size answers the new size.
bool ClapGui::set_scale(double scale) { return view_ && view_->set_scale(scale); }

void ClapGui::request_host_resize(std::uint32_t width, std::uint32_t height) {
  // Without the host's gui extension the new size is not announced; the host sees it only through
  // get_size.
  if (!host_gui_ || !host_gui_->request_resize) return;
  if (!host_gui_->request_resize(host_, width, height))
    MV_LOG_WARN("morvane", "The host refused to resize the editor's window to {}x{}", width, height);
}

bool ClapGui::get_size(std::uint32_t* width, std::uint32_t* height) const {
  // Fails on null outputs. Otherwise the logical size is scaled and rounded to the nearest pixel:
  // for example 401 at scale 1.5 is 601.5, which lround turns into 602.
  if (!view_ || !width || !height) return false;
  // Window sizes are pixels.
  *width = static_cast<std::uint32_t>(std::lround(view_->width() * view_->scale()));
  *height = static_cast<std::uint32_t>(std::lround(view_->height() * view_->scale()));
  return true;
}

bool ClapGui::set_parent(const clap_window_t* window) {
  // Only one parent per created window: a second set_parent while the view is open is refused, as
  // is a window of another API.
  if (!created_ || !window || !is_our_api(window->api) || view_->is_open()) return false;
  // Installed before open so it is in place as soon as the view starts. Each window tick enters
  // through host_entry as a main-thread call, like any host call.
  view_->set_window_tick([this] { host_entry("editor window timer", EntryThread::Main, [this] { tick(); }); });
  if (!view_->open(parent_handle(*window))) return false;
  // A view that paces its own frames through the window tick needs no host timer, fd or ticker
  // thread.
  if (!view_->paces_own_frames()) start_timer();
  return true;
}

bool ClapGui::show() {
  if (!created_) return false;
  if (view_) view_->set_hidden(false);
  return true;
}

bool ClapGui::hide() {
  if (!created_) return false;
  // Hiding only flags the view. The clock keeps running, so show restarts nothing.
  if (view_) view_->set_hidden(true);
  return true;
}

// A hidden window still ticks: its events are read and the gestures it held
// end, but it draws nothing.
void ClapGui::tick() {
  // Core UI work runs first, even when the view is not open. The Editor role is set after it, for
  // the view's step.
  core_.on_ui_tick();
  MV_THREAD_ROLE(Editor);
  if (view_ && view_->is_open()) view_->on_timer();
}

void ClapGui::on_timer(clap_id timer_id) {
  // Ids the host gave other timers are ignored. The invalid-id check keeps a stray kClapInvalidId
  // from matching while no timer is registered, since timer_id_ starts as that value.
  if (timer_id == timer_id_ && timer_id != kClapInvalidId) tick();
}

void ClapGui::on_fd(int fd) {
  MV_THREAD_ROLE(Editor);
  // Only the descriptor registered in start_timer is forwarded; any other fd the host reports is
  // dropped.
  if (fd == registered_fd_ && view_) view_->on_fd_ready();
}

void ClapGui::on_main_thread() {
  // exchange clears the flag as it reads it. Several callbacks for one ticker request therefore
  // run one tick, and callbacks requested for other work run none.
  if (tick_requested_.exchange(false)) tick();
}

void ClapGui::start_timer() {
  // The fd is registered regardless of which clock is chosen below, for read and error readiness,
  // and only when the view has one (fd >= 0).
  const int fd = view_->event_fd();
  if (host_fd_ && host_fd_->register_fd && fd >= 0 &&
      host_fd_->register_fd(host_, fd, kClapPosixFdRead | kClapPosixFdError)) {
    registered_fd_ = fd;
  }
  clap_id id = kClapInvalidId;
  // A host timer that hands back a valid id wins, and no thread is started.
  if (host_timer_ && host_timer_->register_timer && host_timer_->register_timer(host_, kFramePeriodMs, &id) &&
      id != kClapInvalidId) {
    timer_id_ = id;
    return;
  }
  // No timer from the host: our thread asks for main-thread callbacks, and
  // the frames run in them.
  if (!host_ || !host_->request_callback) return;
  {
    // Cleared under the lock in case an earlier stop_timer left it true.
    std::lock_guard<std::mutex> lock(ticker_mutex_);
    ticker_stop_ = false;
  }
  // The thread uses this, so stop_timer has to join it before the object is destroyed; destroy and
  // the destructor see to that.
  ticker_ = std::thread([this] { ticker_loop(); });
}

void ClapGui::stop_timer() {
  // Each clock is undone only if it was set up, and its marker is reset so a second stop_timer
  // does nothing.
  if (timer_id_ != kClapInvalidId) {
    if (host_timer_ && host_timer_->unregister_timer) host_timer_->unregister_timer(host_, timer_id_);
    timer_id_ = kClapInvalidId;
  }
  if (registered_fd_ >= 0) {
    if (host_fd_ && host_fd_->unregister_fd) host_fd_->unregister_fd(host_, registered_fd_);
    registered_fd_ = -1;
  }
  if (ticker_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(ticker_mutex_);
      // Set under the lock so the wait's predicate cannot miss it between its check and its sleep.
      ticker_stop_ = true;
    }
    ticker_wake_.notify_all();
    // join waits for any request_callback in flight. The loop holds no lock during that call, so
    // it cannot block on this thread.
    ticker_.join();
  }
  // Drops a request the ticker raised just before stopping, so a later on_main_thread does not
  // tick a stopped window.
  tick_requested_.store(false);
}

void ClapGui::ticker_loop() {
  platform::set_current_thread_name("mv-gui-ticker");
  platform::mark_current_thread_as_worker();
  crash_log::run_guarded([this] {
    std::unique_lock<std::mutex> lock(ticker_mutex_);
    // With the predicate, wait_for returns true only once ticker_stop_ is set. Each timeout
    // returns false and asks for one frame, so frames are requested about every 15 ms plus the
    // time the host call takes.
    while (!ticker_wake_.wait_for(lock, std::chrono::milliseconds(kFramePeriodMs),
                                  [this] { return ticker_stop_; })) {
      // Raised before the callback request, so an on_main_thread that runs at once already finds
      // it.
      tick_requested_.store(true);
      lock.unlock();
      host_->request_callback(host_);  // no lock of ours held across the host call
      lock.lock();
    }
  });
}

// ---- the extensions' C entry points: all [main-thread], each through host_entry ----
namespace {

constexpr EntryThread kMain = EntryThread::Main;

ClapGui* gui(const clap_plugin_t* p) { return clap_gui_of(p); }

// Each wrapper answers false when there is no ClapGui, which clap_gui_of reports for a null plugin
// or missing plugin_data.
bool gui_is_api_supported(const clap_plugin_t* p, const char* api, bool floating) {
  return host_entry("clap_plugin_gui.is_api_supported", kMain, false,
                    [&] { return gui(p) && gui(p)->api_supported(api, floating); });
}
bool gui_get_preferred_api(const clap_plugin_t* p, const char** api, bool* floating) {
  return host_entry("clap_plugin_gui.get_preferred_api", kMain, false, [&] {
    // Offers the native API, embedded, and only when the instance has a view that accepts it.
    if (!gui(p) || !gui(p)->api_supported(kWindowApi, false) || !api || !floating) return false;
    *api = kWindowApi;
    *floating = false;
    return true;
  });
}
bool gui_create(const clap_plugin_t* p, const char* api, bool floating) {
  return host_entry("clap_plugin_gui.create", kMain, false, [&] { return gui(p) && gui(p)->create(api, floating); });
}
void gui_destroy(const clap_plugin_t* p) {
  host_entry("clap_plugin_gui.destroy", kMain, [&] {
    if (gui(p)) gui(p)->destroy();
  });
}
bool gui_set_scale(const clap_plugin_t* p, double scale) {
  return host_entry("clap_plugin_gui.set_scale", kMain, false, [&] { return gui(p) && gui(p)->set_scale(scale); });
}
bool gui_get_size(const clap_plugin_t* p, std::uint32_t* w, std::uint32_t* h) {
  return host_entry("clap_plugin_gui.get_size", kMain, false, [&] { return gui(p) && gui(p)->get_size(w, h); });
}
bool gui_can_resize(const clap_plugin_t*) {
  // Fixed size: the host is told the window cannot be resized.
  return host_entry("clap_plugin_gui.can_resize", kMain, false, [] { return false; });
}
bool gui_get_resize_hints(const clap_plugin_t*, clap_gui_resize_hints_t* hints) {
  return host_entry("clap_plugin_gui.get_resize_hints", kMain, false, [&] {
    // All resize flags are off and the aspect ratio is 0:0, matching can_resize's false.
    if (!hints) return false;
    *hints = {false, false, false, 0, 0};
    return true;
  });
}
// Fixed size: every request is answered with it.
bool gui_adjust_size(const clap_plugin_t* p, std::uint32_t* w, std::uint32_t* h) {
  return host_entry("clap_plugin_gui.adjust_size", kMain, false, [&] { return gui(p) && gui(p)->get_size(w, h); });
}
bool gui_set_size(const clap_plugin_t* p, std::uint32_t w, std::uint32_t h) {
  return host_entry("clap_plugin_gui.set_size", kMain, false, [&] {
    std::uint32_t fw = 0, fh = 0;
    // Succeeds only for the current pixel size. With a 500x300 window, set_size(500, 300) returns
    // true and set_size(600, 300) returns false; neither changes anything.
    return gui(p) && gui(p)->get_size(&fw, &fh) && fw == w && fh == h;
  });
}
bool gui_set_parent(const clap_plugin_t* p, const clap_window_t* window) {
  return host_entry("clap_plugin_gui.set_parent", kMain, false, [&] { return gui(p) && gui(p)->set_parent(window); });
}
bool gui_set_transient(const clap_plugin_t*, const clap_window_t*) {
  // Transient windows are not supported, so this refuses.
  return host_entry("clap_plugin_gui.set_transient", kMain, false, [] { return false; });
}
void gui_suggest_title(const clap_plugin_t*, const char*) {
  host_entry("clap_plugin_gui.suggest_title", kMain, [] {});
}
bool gui_show(const clap_plugin_t* p) {
  return host_entry("clap_plugin_gui.show", kMain, false, [&] { return gui(p) && gui(p)->show(); });
}
bool gui_hide(const clap_plugin_t* p) {
  return host_entry("clap_plugin_gui.hide", kMain, false, [&] { return gui(p) && gui(p)->hide(); });
}

// Field order follows clap_plugin_gui_t. show and hide share a signature, so swapping them would
// still compile.
const clap_plugin_gui_t kGui{gui_is_api_supported, gui_get_preferred_api, gui_create, gui_destroy,
                             gui_set_scale, gui_get_size, gui_can_resize, gui_get_resize_hints,
                             gui_adjust_size, gui_set_size, gui_set_parent, gui_set_transient,
                             gui_suggest_title, gui_show, gui_hide};

void timer_on_timer(const clap_plugin_t* p, clap_id id) {
  // Host timers reach only the gui; on_timer ignores ids it did not register.
  host_entry("clap_plugin_timer_support.on_timer", kMain, [&] {
    if (gui(p)) gui(p)->on_timer(id);
  });
}
const clap_plugin_timer_support_t kTimer{timer_on_timer};

// The readiness flags are ignored: read and error events are handled the same way.
void fd_on_fd(const clap_plugin_t* p, int fd, std::uint32_t) {
  host_entry("clap_plugin_posix_fd_support.on_fd", kMain, [&] {
    if (gui(p)) gui(p)->on_fd(fd);
  });
}
const clap_plugin_posix_fd_support_t kFd{fd_on_fd};

}  // namespace

// plugin_get_extension offers these three tables only when the instance has a gui and the core has
// an editor view.
const clap_plugin_gui_t* clap_gui_extension() { return &kGui; }
const clap_plugin_timer_support_t* clap_timer_extension() { return &kTimer; }
const clap_plugin_posix_fd_support_t* clap_fd_extension() { return &kFd; }

}  // namespace morvane::wrapper
