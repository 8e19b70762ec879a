// The per-user configuration file's text: read, and rewritten as every
// change rewrites it; the rewrite must read back to the same map.
#include "fuzz_check.hpp"
#include "utilities/configuration/config_file.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvane;
  auto map = parse_config(std::string(reinterpret_cast<const char*>(data), size));
  if (!map) return 0;
  auto again = parse_config(config_map_text(*map));
  FUZZ_CHECK(again && *again == *map, "a rewritten configuration reads back as it was");
  return 0;
}
