// A saved host state's JSON, as the framework reads it on restore; saving
// what was read and reading it again must give the same text.
#include "framework/host_state_json.hpp"
#include "fuzz_check.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvane::framework;
  auto reading = host_state_from_json(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!reading) return 0;
  // JSON has no infinity: an f32 too large for 32 bits is saved as null and
  // skipped when read again. Everything else survives the first save.
  std::size_t infinite = 0;
  for (const auto& [id, value] : reading.value().state.params)
    if (const float* f = std::get_if<float>(&value); f && !std::isfinite(*f)) ++infinite;
  const std::string saved = host_state_to_json(reading.value().state);
  auto again = host_state_from_json(saved);
  FUZZ_CHECK(again, "a saved state reads again");
  FUZZ_CHECK(again.value().skipped == infinite, "a saved state reads without skipping");
  const std::string resaved = host_state_to_json(again.value().state);
  auto third = host_state_from_json(resaved);
  FUZZ_CHECK(third && third.value().skipped == 0, "a saved state reads again without skipping");
  FUZZ_CHECK(host_state_to_json(third.value().state) == resaved, "a state saves again to the same text");
  return 0;
}
