/*
 * Builds the per-instance editor from the plug-in's shared handles and makes its window on demand
 * through the factory set on it.
 */
#include "plugin/plugin_editor.hpp"

#include "base/logging.hpp"

namespace morvane {

// The window is built once, at the first call and only if a factory was set, from the handles
// including whatever host state was given by then. Its raw pointer is then published with release
// order so run_posted_work and host_load on other threads can see it. Without a factory, every
// call returns null.
wrapper::EditorView* PluginEditor::view() {
  if (!view_ && view_factory_) {
    view_ = view_factory_(EditorHandles{params_, window_state_, num_of_files_, voice_counter_, host_state_});
    made_view_.store(view_.get(), std::memory_order_release);
  }
  return view_.get();
}

// The host state is not passed here; set_host_state supplies it before the window is made.
std::unique_ptr<PluginEditor> build_editor(GrainParamsHandle params,
                                           framework::EditorWindowStateHandle window_state,
                                           FileCountHandle num_of_files,
                                           VoiceCounterHandle voice_counter) {
  return std::make_unique<PluginEditor>(std::move(params), std::move(window_state),
                                        std::move(num_of_files), std::move(voice_counter));
}

std::unique_ptr<PluginEditor> create_editor(const GrainPlugin& plugin) {
  return build_editor(plugin.params, plugin.params->editor_state, plugin.num_of_files,
                      plugin.voice_counter);
}

// Only logs which of the two tasks arrived.
void run_plugin_task(GrainTask task) {
  if (task == GrainTask::UpdateFilesPath) {
    MV_LOG_INFO("morvane", "from UpdateFilesPath enum");
  } else {
    MV_LOG_INFO("morvane", "from LoadPluginTask enum");
  }
}

}  // namespace morvane
