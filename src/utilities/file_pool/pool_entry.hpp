#pragma once
// One file of the file pool; a pool is an ordered list of them.
#include <string>
#include <vector>

namespace morvane {

struct PoolEntry {
  std::string path;  // the file's full path as the user chose it
  bool on = true;    // loaded at activation

  bool operator==(const PoolEntry&) const = default;
};

using Pool = std::vector<PoolEntry>;

}  // namespace morvane
