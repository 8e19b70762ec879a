#include "plugin/plugin_identity.hpp"

#include <cstring>

#include "framework/vst3/vst3_abi.hpp"
#include "plugin/grain_plugin_core.hpp"

namespace morvane {

namespace {
const char* const clap_features[] = {"instrument", "stereo", "granular", nullptr};
const char* const vst3_subcategories[] = {"Instrument", "Stereo", "Granular", nullptr};
}  // namespace

const wrapper::PluginDefinition& plugin_definition() {
  static const wrapper::PluginDefinition definition = [] {
    wrapper::PluginIdentity id{};
    id.name = plugin_name;
    id.vendor = plugin_vendor;
    id.version = plugin_version;
    id.clap_id = plugin_clap_id;
    id.description = plugin_description;
    id.url = plugin_url;
    id.email = plugin_email;
    id.clap_features = clap_features;
    id.vst3_subcategories = vst3_subcategories;
    // The text's bytes are the id's words: in GUID byte order on Windows.
    static constexpr vst3::Uid class_id = vst3::Uid::from_word_bytes(plugin_vst3_class_text);
    std::memcpy(id.vst3_class_id, class_id.bytes, 16);
    id.note_port_name = plugin_note_input_name;
    // No window at this level: the plug-in module adds one (see module/).
    return wrapper::PluginDefinition{id, output_channel_counts, [] { return new_grain_plugin_core(); }};
  }();
  return definition;
}

}  // namespace morvane
