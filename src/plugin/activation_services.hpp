#pragma once
// The one sample-pool service activation still reaches through a seam: the
// crash-log installer, until it lands with the crash log.

namespace morvane::activation {

// Installs the crash-log hook; the caller runs it once per process.
void install_crash_hook();

}  // namespace morvane::activation
