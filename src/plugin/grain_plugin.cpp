#include "plugin/grain_plugin.hpp"

#include <cmath>
#include <mutex>
#include <system_error>

#include "utilities/audio_loading/pool_samples.hpp"
#include "utilities/crash_log/crash_log.hpp"
#include "utilities/general/custom_grids.hpp"
#include "sound_engine/quant_grids.hpp"
#include "utilities/file_pool/pool_json.hpp"
#include "utilities/file_pool/pool_operations.hpp"
#include "utilities/logging.hpp"

namespace morvane {

namespace {

bool is_blank(const std::string& s) {
  return s.find_first_not_of(" \t\n\r\f\v") == std::string::npos;
}

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\n\r\f\v");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\n\r\f\v");
  return s.substr(b, e - b + 1);
}

QuantGrids activation_grids(const GrainParams& params) {
  const std::filesystem::path path = params.qntcst->read();
  std::error_code ec;
  if (!path.empty() && std::filesystem::is_regular_file(path, ec)) {
    return quant_grids_with_custom(load_custom_grids(path));
  }
  return default_quant_grids();
}

Pool activation_pool(GrainParams& params) {
  const std::string pool_text = params.flpool->read();
  Pool pool = pool_from_json(pool_text);
  if (!is_blank(pool_text)) return pool;
  // The legacy sample folder, read once: its files become the pool.
  const std::string folder = trimmed(params.bufdir->read());
  if (folder.empty()) return pool;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    MV_LOG_ERROR("morvane", "Morvane: Legacy sample folder unavailable, using default grain.");
    return pool;
  }
  Pool seeded = seed_pool_from_folder(folder);
  if (seeded.empty()) {
    MV_LOG_ERROR("morvane", "Morvane: Legacy sample folder yielded no files, using default grain.");
    return pool;
  }
  params.flpool->replace(pool_to_json(seeded));
  return seeded;
}

bool same_paths(const std::vector<std::filesystem::path>& a,
                const std::vector<std::filesystem::path>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Component by component, so either separator matches.
    if (a[i].lexically_normal().compare(b[i].lexically_normal()) != 0) return false;
  }
  return true;
}

std::vector<DecodedSampleHandle> activation_samples(GrainPlugin& plugin,
                                                    const std::vector<std::filesystem::path>& paths,
                                                    float sample_rate) {
  if (plugin.wave_cache && same_paths(plugin.wave_cache->paths, paths) &&
      std::fabs(plugin.wave_cache->decode_rate - sample_rate) < 1.0f) {
    return plugin.wave_cache->samples;
  }
  std::vector<DecodedSampleHandle> samples = load_pool_samples(paths, static_cast<double>(sample_rate));
  plugin.wave_cache = WaveCache{paths, sample_rate, samples};
  return samples;
}

}  // namespace

std::unique_ptr<GrainPlugin> new_grain_plugin() {
  static std::once_flag crash_log_once;
  std::call_once(crash_log_once, [] { crash_log::install_crash_log(); });
  auto plugin = std::make_unique<GrainPlugin>();
  plugin->params = new_grain_params();
  plugin->num_of_files = std::make_shared<FileCount>();
  plugin->voice_counter = std::make_shared<VoiceCounter>(0);
  plugin->morph_mask = std::make_shared<MorphMask>(0);
  plugin->core_log = &log::get("morvane");
  return plugin;
}

PreparedEngine prepare_engine(GrainPlugin& plugin, std::uint32_t layout_channels, float sample_rate) {
  PreparedEngine prepared;
  prepared.sample_rate = sample_rate;
  prepared.channel_count = layout_channels == 0 ? 2 : layout_channels;
  GrainParams& params = *plugin.params;

  prepared.morph_mask = morph_mask_from_json(params.morphex->read());
  auto grids = std::make_shared<const QuantGrids>(activation_grids(params));
  const Pool pool = activation_pool(params);
  const std::vector<std::filesystem::path> paths = enabled_pool_paths(pool);
  std::vector<DecodedSampleHandle> samples = activation_samples(plugin, paths, sample_rate);
  {
    std::lock_guard lock(plugin.num_of_files->mutex);
    plugin.num_of_files->count = samples.size();
  }
  prepared.engine = build_sound_engine(sample_rate, std::move(samples), std::move(grids),
                                       plugin.voice_counter, prepared.channel_count);
  return prepared;
}

void install_engine(GrainPlugin& plugin, PreparedEngine& prepared) {
  plugin.sample_rate = prepared.sample_rate;
  plugin.channel_count = prepared.channel_count;
  if (prepared.morph_mask) *plugin.morph_mask = *prepared.morph_mask;
  plugin.engine.swap(prepared.engine);
}

bool initialize(GrainPlugin& plugin, std::uint32_t layout_channels, float sample_rate) {
  PreparedEngine prepared = prepare_engine(plugin, layout_channels, sample_rate);
  install_engine(plugin, prepared);
  return true;
}

}  // namespace morvane
