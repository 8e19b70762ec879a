/*
 * Builds an AudioError from an errno: the system's text for it, flagged as denied for EACCES or
 * EPERM.
 */
#include "utilities/audio_loading/audio_error.hpp"

#include "platform/os_error.hpp"

#include <cerrno>

namespace morvane {

AudioError os_audio_error(int error_number) {
  return AudioError{platform::os_error_text(error_number), error_number == EACCES || error_number == EPERM};
}

}  // namespace morvane
