// A saved host state's JSON, as the framework reads it on restore; saving
// what was read and reading it again must give the same text.
#include "framework/host_state_json.hpp"
#include "fuzz_check.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvane::framework;
  auto reading = host_state_from_json(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!reading) return 0;
  const std::string saved = host_state_to_json(reading.value().state);
  auto again = host_state_from_json(saved);
  FUZZ_CHECK(again, "a saved state reads again");
  FUZZ_CHECK(again.value().skipped == 0, "a saved state reads without skipping");
  FUZZ_CHECK(host_state_to_json(again.value().state) == saved, "a state saves again to the same text");
  return 0;
}
