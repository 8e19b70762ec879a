// A file-pool list file: read strictly, read leniently (as a persisted field
// is), and written again.
#include "fuzz_check.hpp"
#include "utilities/file_pool/pool_json.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)pool_from_json(text);
  auto pool = read_pool_json(text);
  // Text that does not read gives nothing to write back.
  if (!pool) return 0;
  auto again = read_pool_json(pool_to_json(pool.value()));
  FUZZ_CHECK(again && again.value() == pool.value(), "a written pool reads back as it was");
  auto pretty = pool_to_pretty_json(pool.value());
  // Pretty writing may fail; its round trip is checked only when it succeeds.
  if (pretty) {
    auto from_pretty = read_pool_json(pretty.value());
    FUZZ_CHECK(from_pretty && from_pretty.value() == pool.value(), "a saved list file reads back as it was");
  }
  return 0;
}
