/*
 * Fills the 32-byte seed with one BCryptGenRandom call on the system-preferred generator, with no
 * algorithm handle opened.
 */
#include "platform/random_source.hpp"

#include <windows.h>
#include <bcrypt.h>

#include <system_error>

namespace morvane::platform {

SeedBytes system_random_seed() {
  SeedBytes seed{};
  const NTSTATUS status = BCryptGenRandom(nullptr, seed.data(), static_cast<ULONG>(seed.size()),
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  // A negative NTSTATUS means failure.
  if (status < 0) throw std::system_error(static_cast<int>(status), std::system_category(), "BCryptGenRandom");
  return seed;
}

}  // namespace morvane::platform
