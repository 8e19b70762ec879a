#pragma once
// The outcome of loading one audio file: a sample, or an error text that
// remembers whether the system refused access to the file.
#include "utilities/audio_loading/decoded_sample.hpp"

#include <string>
#include <utility>
#include <variant>

namespace morvane {

struct AudioError {
  std::string message;
  bool access_denied = false;  // the operating system refused to open the file
};

class [[nodiscard]] AudioResult {
 public:
  AudioResult(DecodedSample sample) : v_(std::move(sample)) {}
  AudioResult(AudioError error) : v_(std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  DecodedSample& value() { return std::get<0>(v_); }
  const AudioError& error() const { return std::get<1>(v_); }

 private:
  std::variant<DecodedSample, AudioError> v_;
};

// The error of a failed open or read, by its errno.
AudioError os_audio_error(int error_number);

}  // namespace morvane
