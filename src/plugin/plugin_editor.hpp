#pragma once
// The editor object the framework hosts for every instance. It holds the
// handles the editor needs; until the editor is built it opens no window and
// the plug-in offers no GUI to hosts.
#include <memory>

#include "framework/editor_window_state.hpp"
#include "framework/host_state.hpp"
#include "plugin/grain_plugin.hpp"

namespace morvane {

class PluginEditor {
 public:
  PluginEditor(GrainParamsHandle params, framework::EditorWindowStateHandle window_state,
               FileCountHandle num_of_files, VoiceCounterHandle voice_counter)
      : params_(std::move(params)), window_state_(std::move(window_state)),
        num_of_files_(std::move(num_of_files)), voice_counter_(std::move(voice_counter)) {}

  // Whether a window can be opened for the host.
  bool has_gui() const { return false; }
  // The framework's handle to the host, for the window once it opens.
  void set_host_state(HostStateHandlePtr handle) { host_state_ = std::move(handle); }
  const HostStateHandlePtr& host_state() const { return host_state_; }

 private:
  GrainParamsHandle params_;
  framework::EditorWindowStateHandle window_state_;
  FileCountHandle num_of_files_;
  VoiceCounterHandle voice_counter_;
  HostStateHandlePtr host_state_;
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
