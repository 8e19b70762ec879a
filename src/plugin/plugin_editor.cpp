#include "plugin/plugin_editor.hpp"

#include "utilities/logging.hpp"

namespace morvane {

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

void run_plugin_task(GrainTask task) {
  if (task == GrainTask::UpdateFilesPath) {
    MV_LOG_INFO("morvane", "from UpdateFilesPath enum");
  } else {
    MV_LOG_INFO("morvane", "from LoadPluginTask enum");
  }
}

}  // namespace morvane
