#pragma once
// One of the sixteen snapshot slots: 25 hidden, non-automatable parameters
// (the 24 morphable values in morph-key order, then Snap Is Filled) with the
// ranges and defaults of the live parameters they mirror, plain texts and no
// smoothing. A group does not know its index: its id prefix exists only in
// the parameter table. Slots 0..7 are the left grid, 8..15 the right one.
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/parameter.hpp"
#include "framework/parameter_set.hpp"

namespace morvane {

inline constexpr std::size_t snapshot_group_count = 16;
inline constexpr std::size_t snapshot_group_size = 25;

struct SnapshotGroup {
  SnapshotGroup();

  framework::FloatParameter dens, brdv, dnsc, amp, amrg, pan, pnrg, dist, dsrg, rate, rtrg, dusc, durg,
      plst, psrg, attk, rels;
  framework::IntParameter atcv, rlcv;
  framework::FloatParameter src, scrg, trns;
  framework::IntParameter qnt;
  framework::FloatParameter gain;
  framework::BoolParameter flld;  // the slot holds a stored snapshot
};

using SnapshotGroupHandle = std::shared_ptr<SnapshotGroup>;

SnapshotGroupHandle new_snapshot_group();

// The 25 entries (short id, parameter, empty group) in slot order.
std::vector<framework::ParamEntry> snapshot_group_table(SnapshotGroup& group);

// "sn0_" .. "sn9_", "s10_" .. "s15_".
std::string snapshot_group_prefix(std::size_t group_index);

// Appends the entries to `table` with `prefix` put before each id.
void prefixed_group_table(std::string_view prefix, std::vector<framework::ParamEntry> entries,
                          std::vector<framework::ParamEntry>& table);

// The key without the prefix, and the value, when the key begins with the
// prefix; nothing otherwise.
std::optional<std::pair<std::string, std::string>> strip_group_prefix(
    std::string_view prefix, const std::pair<const std::string, std::string>& entry);

}  // namespace morvane
