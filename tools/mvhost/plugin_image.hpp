#pragma once
// Windows: where the plug-in's image lies in this process, remembered after
// the library is freed, so the host can tell what is left of it.
#include <cstdint>

namespace mvhost {

struct PluginImage {
  std::uintptr_t begin = 0;
  std::uintptr_t end = 0;  // one past its last byte
  bool contains(std::uintptr_t address) const { return address >= begin && address < end; }
};

// The image of the library open_library loaded last (empty before).
PluginImage last_plugin_image();

// Whether that image is still a loaded module of this process (freed by
// every handle of ours, it stays when the library pinned itself).
bool plugin_image_resident();

}  // namespace mvhost
