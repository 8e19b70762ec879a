// mvtool pool FILE [--compact]: reads a pool list file (".mvpool") and prints
// its entries, or the pool's compact JSON (the host-state form).
#include "command.hpp"

#include "utilities/file_pool/pool_files.hpp"
#include "utilities/file_pool/pool_json.hpp"

#include <cstdio>

namespace {

int pool(const mvtool::Args& args) {
  std::string file;
  bool compact = false;
  for (const auto& a : args) {
    if (a == "--compact")
      compact = true;
    else if (file.empty())
      file = a;
    else
      file.clear();
  }
  if (file.empty() || args.size() > 2) {
    std::fprintf(stderr, "usage: mvtool pool FILE [--compact]\n");
    return 2;
  }
  auto loaded = morvane::load_pool_file(file);
  if (!loaded) {
    std::fprintf(stderr, "%s\n", loaded.error().c_str());
    return 1;
  }
  if (compact) {
    std::printf("%s\n", morvane::pool_to_json(loaded.value()).c_str());
    return 0;
  }
  for (const auto& entry : loaded.value()) std::printf("%s %s\n", entry.on ? "on " : "off", entry.path.c_str());
  std::printf("%zu entries\n", loaded.value().size());
  return 0;
}

}  // namespace

MVTOOL_COMMAND("pool", "FILE [--compact]   read a pool list file; print its entries or its compact JSON", pool);
