#pragma once
// The most bytes read of each kind of file that is read whole. Each is far
// above any real file of its kind, so only a file that is not what it claims
// to be (a huge or sparse file, a file that keeps growing) meets it.
#include <cstdint>

namespace morvane {

inline constexpr std::uint64_t kMiB = 1 << 20;

// A handful of settings.
inline constexpr std::uint64_t kConfigFileLimit = 1 * kMiB;
// Eight short lists of semitones; the Pitch Quantization window edits it.
inline constexpr std::uint64_t kQuantFileLimit = 1 * kMiB;
// One line of JSON per audio file: some 50,000 files.
inline constexpr std::uint64_t kPoolFileLimit = 16 * kMiB;
// A whole host state, whose pool list alone may take kPoolFileLimit twice
// over once quoted inside it.
inline constexpr std::uint64_t kPresetFileLimit = 64 * kMiB;
inline constexpr std::uint64_t kHostStateFileLimit = 64 * kMiB;
// Kept near 64 KiB by trimming; a larger one is left alone.
inline constexpr std::uint64_t kCrashLogReadLimit = 16 * kMiB;
// The largest RIFF file: larger WAV files are left to the streaming decoder.
inline constexpr std::uint64_t kWavFileLimit = (std::uint64_t{1} << 32) + 8;

}  // namespace morvane
