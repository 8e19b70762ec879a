#include <cstdio>

#include "mvhost/editor_mode.hpp"

namespace mvhost {

// The plug-in offers no editor window on Windows yet.
int run_editor(std::shared_ptr<Module>, const std::string&, const EditorRun&) {
  std::fprintf(stderr, "mvhost: no editor window on Windows\n");
  return 1;
}

}  // namespace mvhost
