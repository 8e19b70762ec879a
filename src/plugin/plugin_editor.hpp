#pragma once
// The editor object the framework hosts for every instance. It holds the
// handles the editor needs; until the editor is built it opens no window and
// the plug-in offers no GUI to hosts.
#include <atomic>
#include <functional>
#include <memory>

#include "framework/editor_window_state.hpp"
#include "framework/host_state.hpp"
#include "framework/wrapper/editor_view.hpp"
#include "plugin/grain_plugin.hpp"

namespace morvane {

// What the editor's window is built from.
struct EditorHandles {
  GrainParamsHandle params;
  framework::EditorWindowStateHandle window_state;
  FileCountHandle num_of_files;
  VoiceCounterHandle voice_counter;
  HostStateHandlePtr host_state;
};

// Builds the window the formats host. The plug-in module supplies it (the
// window and the editor's content live above this layer); null when the
// plug-in is built without one.
using EditorViewFactory = std::unique_ptr<wrapper::EditorView> (*)(const EditorHandles& handles);

class PluginEditor {
 public:
  PluginEditor(GrainParamsHandle params, framework::EditorWindowStateHandle window_state,
               FileCountHandle num_of_files, VoiceCounterHandle voice_counter)
      : params_(std::move(params)), window_state_(std::move(window_state)),
        num_of_files_(std::move(num_of_files)), voice_counter_(std::move(voice_counter)) {}

  // Whether a window can be opened for the host.
  bool has_gui() const { return view_factory_ != nullptr; }
  // The framework's handle to the host, for the window once it opens.
  void set_host_state(HostStateHandlePtr handle) { host_state_ = std::move(handle); }
  const HostStateHandlePtr& host_state() const { return host_state_; }

  void set_view_factory(EditorViewFactory factory) { view_factory_ = factory; }
  // The window, built at the first request (after the host handle came).
  wrapper::EditorView* view();
  // UI thread: the window's posted work, when a window was ever made.
  void run_posted_work() {
    if (auto* v = made_view_.load(std::memory_order_acquire)) v->run_posted_work();
  }
  // A state the host loads itself, which `apply` restores, supersedes the
  // window's queued changes (there are none before a window was ever made).
  // The host's main thread, or another of its threads while the UI thread
  // may be making the window.
  void host_load(const std::function<void()>& apply) {
    if (auto* v = made_view_.load(std::memory_order_acquire)) {
      v->host_load(apply);
    } else {
      apply();
    }
  }

 private:
  GrainParamsHandle params_;
  framework::EditorWindowStateHandle window_state_;
  FileCountHandle num_of_files_;
  VoiceCounterHandle voice_counter_;
  HostStateHandlePtr host_state_;
  EditorViewFactory view_factory_ = nullptr;
  std::unique_ptr<wrapper::EditorView> view_;  // made and owned on the UI thread
  std::atomic<wrapper::EditorView*> made_view_{nullptr};  // published once made
};

std::unique_ptr<PluginEditor> build_editor(GrainParamsHandle params,
                                           framework::EditorWindowStateHandle window_state,
                                           FileCountHandle num_of_files,
                                           VoiceCounterHandle voice_counter);

// Once per instance, at creation: new handles to what the editor shows.
std::unique_ptr<PluginEditor> create_editor(const GrainPlugin& plugin);

// Background tasks the framework could hand to the plug-in; nothing schedules them.
enum class GrainTask { UpdateFilesPath = 0, LoadPluginTask = 1 };
void run_plugin_task(GrainTask task);

}  // namespace morvane
