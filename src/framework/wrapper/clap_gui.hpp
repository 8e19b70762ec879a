#pragma once
// The CLAP gui extension (embedded, fixed size; "x11", or "win32" on
// Windows) with the timer and file-descriptor support that drive the
// window's frames on Linux (on Windows the window's own timer does).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "framework/clap/clap_abi.hpp"
#include "framework/wrapper/plugin_core.hpp"

namespace morvane::wrapper {

class ClapGui {
 public:
  // In the plug-in's init: looks up the host's timer, fd and gui support.
  // At creation, once the core has its host handle.
  ClapGui(const clap_host_t* host, PluginCore& core);
  ~ClapGui();
  ClapGui(const ClapGui&) = delete;
  ClapGui& operator=(const ClapGui&) = delete;

  bool api_supported(const char* api, bool floating) const;
  bool create(const char* api, bool floating);
  void destroy();
  bool set_scale(double scale);
  bool get_size(std::uint32_t* width, std::uint32_t* height) const;
  bool set_parent(const clap_window_t* window);
  bool show();
  bool hide();
  void on_timer(clap_id timer_id);
  void on_fd(int fd);
  // The plug-in's on_main_thread: frames of a host without timer support.
  void on_main_thread();

  // The frame clock when the host has no timer of its own.
  bool own_ticker_running() const { return ticker_.joinable(); }

 private:
  void tick();
  void start_timer();
  void stop_timer();
  void ticker_loop();
  void request_host_resize(std::uint32_t width, std::uint32_t height);

  const clap_host_t* host_;
  PluginCore& core_;
  EditorView* view_;
  const clap_host_timer_support_t* host_timer_ = nullptr;
  const clap_host_posix_fd_support_t* host_fd_ = nullptr;
  const clap_host_gui_t* host_gui_ = nullptr;
  bool created_ = false;
  clap_id timer_id_ = kClapInvalidId;
  int registered_fd_ = -1;

  std::thread ticker_;
  std::mutex ticker_mutex_;
  std::condition_variable ticker_wake_;
  bool ticker_stop_ = false;
  std::atomic<bool> tick_requested_{false};
};

// The instance's gui state (defined by the CLAP wrapper).
ClapGui* clap_gui_of(const clap_plugin_t* plugin);

const clap_plugin_gui_t* clap_gui_extension();
const clap_plugin_timer_support_t* clap_timer_extension();
const clap_plugin_posix_fd_support_t* clap_fd_extension();

}  // namespace morvane::wrapper
