/*
 * Loads a list of pool files into shared decoded samples at the engine's rate, then reports every
 * failure together in one dialog. load_pool_samples walks the paths in order and calls
 * load_audio_file for each one, which picks the WAV reader or the general decoder by extension.
 * failure_report turns the collected lines into a dialog title and at most five entries. Running
 * out of memory on one file becomes that file's error and does not end the loading. When nothing
 * loads, the default grain is returned instead.
 */
#include "utilities/audio_loading/pool_samples.hpp"

#include "platform/utf8_path.hpp"
#include "utilities/audio_loading/audio_files.hpp"
#include "utilities/audio_loading/default_grain.hpp"
#include "utilities/audio_loading/ffmpeg_decoder.hpp"
#include "utilities/audio_loading/wav_file.hpp"
#include "utilities/general/error_dialog.hpp"
#include "utilities/general/text_encoding.hpp"
#include "base/logging.hpp"

#include <memory>
#include <new>
#include <stdexcept>

namespace morvane {
namespace fs = std::filesystem;

namespace {

// Entries listed in the dialog: with 8 error lines the text shows 5 and ends with "...and 3 more
// errors".
constexpr std::size_t kShownLines = 5;

// The error_code overload means a path that cannot be queried counts as not a file instead of
// throwing.
bool is_existing_file(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// For example, the extensions "mp3" and "flac" give "MP3, FLAC"; the cast to unsigned char keeps
// toupper defined for bytes above 127.
std::string upper_extensions() {
  std::string joined;
  for (auto ext : SUPPORTED_AUDIO_EXTENSIONS) {
    if (!joined.empty()) joined += ", ";
    for (char c : ext) joined += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return joined;
}

}  // namespace

AudioResult load_audio_file(const fs::path& path, double rate) {
  const std::string ext = lower_case_extension(path);
  if (ext == "wav") return load_wav_file(path, rate);
  for (auto supported : SUPPORTED_AUDIO_EXTENSIONS)
    if (ext == supported) return decode_audio_file(path, rate);
  // Any extension outside the supported list is refused without the file being opened.
  return AudioError{"Unsupported file format: " + ext};
}

FailureReport failure_report(const std::vector<std::string>& error_lines, bool access_denied) {
  FailureReport report;
  // A single denied file is enough for the permissions title, even when the other failures are
  // format errors.
  report.title = access_denied ? "The system blocked access to these files. Check the folder's permissions."
                               : "Non compatible files detected. Supported formats: 16/24/32-bit mono or stereo " +
                                     upper_extensions() + ".";
  // Each entry from load_pool_samples already ends in a newline, so joined entries are separated
  // by an empty line.
  for (std::size_t i = 0; i < error_lines.size() && i < kShownLines; ++i) {
    if (i > 0) report.text += "\n";
    report.text += error_lines[i];
  }
  if (error_lines.size() > kShownLines)
    report.text += "\n...and " + std::to_string(error_lines.size() - kShownLines) + " more errors";
  return report;
}

std::vector<DecodedSampleHandle> load_pool_samples(const std::vector<fs::path>& paths, double rate) {
  std::vector<DecodedSampleHandle> samples;
  std::vector<std::string> error_lines;
  bool access_denied = false;

  for (const auto& path : paths) {
    if (!is_existing_file(path)) {
      MV_LOG_WARN("morvane::utilities::audio_loading", "Pool file not found, skipping: {}", path_text(path));
      continue;
    }
    AudioResult loaded = AudioError{};
    // Only allocation failures are turned into the file's error; any other exception leaves this
    // function.
    try {
      loaded = load_audio_file(path, rate);
    } catch (const std::bad_alloc&) {
      loaded = AudioError{"Not enough memory to load this file"};
    } catch (const std::length_error&) {
      loaded = AudioError{"Not enough memory to load this file"};
    }
    if (loaded) {
      // The decoded sample is moved into a shared const object, so every handle to it shares one
      // immutable sample.
      samples.push_back(std::make_shared<const DecodedSample>(std::move(loaded.value())));
      continue;
    }
    const AudioError& error = loaded.error();
    access_denied = access_denied || error.access_denied;
    // The failure has already counted toward access_denied, so a path that is not valid text can
    // still set the permissions title.
    const std::string text = platform::utf8_of(path);
    if (!is_valid_utf8(text)) continue;  // a path that is not text gets no line
    error_lines.push_back(error.message.empty() ? "👉 " + text + ". \n" : "👉 " + text + " (" + error.message + "). \n");
  }

  // The dialog is shown even when other files loaded; missing files never add a line.
  if (!error_lines.empty()) {
    FailureReport report = failure_report(error_lines, access_denied);
    show_error_dialog(std::move(report.title), std::move(report.text));
  }
  // If every path was missing, the default grain comes back with no dialog at all.
  if (samples.empty()) return load_default_grain(rate);
  return samples;
}

}  // namespace morvane
