// The WAV reader over bytes in memory, with every read and conversion the
// loader uses.
#include "fuzz_check.hpp"
#include "utilities/audio_loading/wav_file.hpp"
#include "utilities/audio_loading/wav_reader.hpp"

#include <cstddef>
#include <cstdint>

// Inputs the reader refuses to open end the run early; each accepted file then goes through the
// reads and float conversions that match its sample format.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvane;
  auto reader = WavReader::open({data, size});
  if (!reader) return 0;
  const WavReader& r = reader.value();
  const WavHeader& h = r.header();
  FUZZ_CHECK(h.channels > 0, "an opened file has channels");
  (void)r.sample_bytes();
  if (h.format == WavSampleFormat::Int) {
    auto ints = r.read_int_samples();
    // The conversions are exercised only for mono or stereo files, and the integer ones only for
    // 16-bit or at least 24-bit samples, so other widths get just the raw integer read.
    if (h.channels <= 2 && h.bits_per_sample == 16) (void)wav16_samples_to_f32(r, h.channels);
    if (h.channels <= 2 && h.bits_per_sample >= 24) (void)wav_samples_to_f32(r, h.channels, 8388608.0f);
    (void)ints;
  } else {
    auto floats = r.read_float_samples();
    if (h.channels <= 2) (void)wav_float_samples_to_f32(r, h.channels);
    (void)floats;
  }
  return 0;
}
