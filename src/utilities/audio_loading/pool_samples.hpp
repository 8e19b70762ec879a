#pragma once
// Activation's road from the enabled pool paths to the engine's samples.
#include "utilities/audio_loading/audio_error.hpp"
#include "utilities/audio_loading/decoded_sample.hpp"

#include <filesystem>
#include <vector>

namespace morvane {

// Decodes every existing file in path order and resamples it to `rate`.
// Missing files are logged and skipped; failed files are reported together in
// one error dialog. Never empty: the default grain when nothing loads.
std::vector<DecodedSampleHandle> load_pool_samples(const std::vector<std::filesystem::path>& paths, double rate);

// One file, by its extension: WAV through our own reader (handing what it
// does not take to the general decoder), the other five formats through the
// general decoder.
AudioResult load_audio_file(const std::filesystem::path& path, double rate);

// The dialog for the failures of one loading: title and text.
struct FailureReport {
  std::string title;
  std::string text;
};
FailureReport failure_report(const std::vector<std::string>& error_lines, bool access_denied);

}  // namespace morvane
