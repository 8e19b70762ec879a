// A preset file's text: read, converted to a host state, and written again.
// Whatever reads once must read again to the same text.
#include "fuzz_check.hpp"
#include "preset/metadata.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvane::preset;
  auto file = parse_preset_text(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!file) return 0;
  (void)preset_to_host_state(file.value());
  const std::string written = render_preset_text(file.value());
  auto again = parse_preset_text(written);
  FUZZ_CHECK(again, "a written preset reads again");
  FUZZ_CHECK(render_preset_text(again.value()) == written, "a preset reads back as it was written");
  return 0;
}
