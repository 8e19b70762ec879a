// The custom quantization file's text, as activation reads it: every key
// custom1 to custom8 through the grid rules.
#include "fuzz_check.hpp"
#include "utilities/general/custom_grids.hpp"
#include "utilities/general/toml_document.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvane;
  auto table = parse_toml(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!table) return 0;
  for (int i = 1; i <= 8; ++i) {
    auto grid = read_custom_grid(table.value(), "custom" + std::to_string(i));
    FUZZ_CHECK(!grid.empty(), "a grid is never empty");
    FUZZ_CHECK(std::is_sorted(grid.begin(), grid.end()), "a grid is sorted");
  }
  return 0;
}
