// mvtool grids FILE: reads a custom quantization file as activation does and
// prints the eight grids; a syntax error is printed instead of shown.
#include "command.hpp"

#include "utilities/general/custom_grids.hpp"
#include "utilities/general/error_dialog.hpp"

#include <cstdio>

namespace {

int grids(const mvtool::Args& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: mvtool grids FILE\n");
    return 2;
  }
  bool reported = false;
  morvane::set_error_dialog_sink([&](const std::string& title, const std::string& text) {
    std::fprintf(stderr, "%s\n%s\n", title.c_str(), text.c_str());
    reported = true;
  });
  auto loaded = morvane::load_custom_grids(args[0]);
  morvane::set_error_dialog_sink(nullptr);
  for (std::size_t i = 0; i < loaded.size(); ++i) {
    std::printf("custom%zu = [", i + 1);
    for (std::size_t j = 0; j < loaded[i].size(); ++j) std::printf(j ? ", %d" : "%d", loaded[i][j]);
    std::printf("]\n");
  }
  return reported ? 1 : 0;
}

}  // namespace

MVTOOL_COMMAND("grids", "FILE   read a custom quantization file and print its eight grids", grids);
