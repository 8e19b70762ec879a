/*
 * Activates the plug-in. `new_grain_plugin` builds the instance and its shared handles.
 * `prepare_engine` gathers everything an engine needs (morph mask, quant grids, file pool, decoded
 * samples), publishes the file count and builds the engine. `install_engine` swaps that engine in,
 * and `initialize` runs both steps in order. Decoded samples are cached in `wave_cache`, keyed by
 * the path list and decode rate. `activation_pool` may write `flpool` once, when it seeds the pool
 * from the legacy folder.
 */
#include "plugin/grain_plugin.hpp"

#include <cmath>
#include <mutex>
#include <system_error>

#include "utilities/audio_loading/pool_samples.hpp"
#include "utilities/crash_log/crash_log.hpp"
#include "utilities/general/custom_grids.hpp"
#include "engine_types/quant_grids.hpp"
#include "utilities/file_pool/pool_json.hpp"
#include "utilities/file_pool/pool_operations.hpp"
#include "base/logging.hpp"
#include "utilities/text/unicode_trim.hpp"

namespace morvane {

QuantGrids activation_quant_grids(const GrainParams& params) {
  // Trimmed, like the name the editor shows, so the file read is the one named.
  const std::filesystem::path path = custom_quant_path(params);
  std::error_code ec;
  // The `error_code` overload makes a failing file check yield false instead of throwing, so an
  // unreadable path falls through to the default grids.
  if (!path.empty() && std::filesystem::is_regular_file(path, ec)) {
    return quant_grids_with_custom(load_custom_grids(path));
  }
  return default_quant_grids();
}

namespace {

// A non-blank `flpool` text wins even if it parses to an empty pool. The legacy folder is
// consulted only when the text is blank.
Pool activation_pool(GrainParams& params) {
  const std::string pool_text = params.flpool->read();
  Pool pool = pool_from_json(pool_text);
  if (!text::is_blank(pool_text)) return pool;
  // The legacy sample folder, read once: its files become the pool.
  const std::string folder(text::trim_unicode_whitespace(params.bufdir->read()));
  if (folder.empty()) return pool;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    MV_LOG_ERROR("morvane", "Morvane: Legacy sample folder unavailable, using default grain.");
    return pool;
  }
  // A successful seed is written back to `flpool`, so the next activation takes the first branch
  // and never rescans the folder.
  Pool seeded = seed_pool_from_folder(folder);
  if (seeded.empty()) {
    MV_LOG_ERROR("morvane", "Morvane: Legacy sample folder yielded no files, using default grain.");
    return pool;
  }
  params.flpool->replace(pool_to_json(seeded));
  return seeded;
}

// Order matters: `["a","b"]` and `["b","a"]` differ, so a reordered pool decodes again.
bool same_paths(const std::vector<std::filesystem::path>& a,
                const std::vector<std::filesystem::path>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Component by component (repeated separators match), letter case and
    // ".." kept: two spellings of one path only match when they are equal.
    if (a[i].compare(b[i]) != 0) return false;
  }
  return true;
}

std::vector<DecodedSampleHandle> activation_samples(GrainPlugin& plugin,
                                                    const std::vector<std::filesystem::path>& paths,
                                                    float sample_rate) {
  // The cache is reused only for identical paths and a rate within 1 Hz. For example, 44100
  // against 44100.5 reuses it; 44100 against 48000 decodes again.
  if (plugin.wave_cache && same_paths(plugin.wave_cache->paths, paths) &&
      std::fabs(plugin.wave_cache->decode_rate - sample_rate) < 1.0f) {
    return plugin.wave_cache->samples;
  }
  std::vector<DecodedSampleHandle> samples = load_pool_samples(paths, static_cast<double>(sample_rate));
  // The cache is replaced by each fresh decode, so it always matches the samples last handed to an
  // engine.
  plugin.wave_cache = WaveCache{paths, sample_rate, samples};
  return samples;
}

}  // namespace

std::unique_ptr<GrainPlugin> new_grain_plugin() {
  static std::once_flag crash_log_once;
  // `call_once` installs the crash log once per process, even when instances are created from
  // several threads.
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
  // A layout of 0 channels is treated as stereo.
  prepared.channel_count = layout_channels == 0 ? 2 : layout_channels;
  GrainParams& params = *plugin.params;

  // This yields no mask when `morphex` does not parse; `install_engine` then keeps the previous
  // mask.
  prepared.morph_mask = morph_mask_from_json(params.morphex->read());
  auto grids = std::make_shared<const QuantGrids>(activation_quant_grids(params));
  const Pool pool = activation_pool(params);
  const std::vector<std::filesystem::path> paths = enabled_pool_paths(pool);
  std::vector<DecodedSampleHandle> samples = activation_samples(plugin, paths, sample_rate);
  {
    // The editor reads this count, so it is written under the same mutex.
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
  // After the swap, `prepared.engine` owns the old engine and destroys it wherever the caller
  // drops `prepared`.
  plugin.engine.swap(prepared.engine);
}

bool initialize(GrainPlugin& plugin, std::uint32_t layout_channels, float sample_rate) {
  PreparedEngine prepared = prepare_engine(plugin, layout_channels, sample_rate);
  // `prepared` goes out of scope on return, so the old engine is destroyed inside this call.
  install_engine(plugin, prepared);
  return true;
}

}  // namespace morvane
