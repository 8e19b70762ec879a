// The queue of editor edits for CLAP hosts: nothing lost, order kept, gestures balanced.
#include "framework/wrapper/edit_queue.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

namespace morvane::wrapper {
namespace {

using Kind = QueuedEdit::Kind;
constexpr std::uint32_t kParams = 438;

std::vector<QueuedEdit> drain_all(EditQueue& q, std::size_t host_room = SIZE_MAX) {
  std::vector<QueuedEdit> out;
  q.drain([&](const QueuedEdit& e) {
    if (out.size() >= host_room) return false;
    out.push_back(e);
    return true;
  });
  return out;
}

// What a host makes of the events: per parameter, open gestures and the last value.
struct HostView {
  std::map<std::uint32_t, int> open;
  std::map<std::uint32_t, double> value;
  bool nested = false;
  bool stray_end = false;
  void take(const std::vector<QueuedEdit>& events) {
    for (const QueuedEdit& e : events) {
      if (e.kind == Kind::Begin) nested |= open[e.index]++ > 0;
      if (e.kind == Kind::End) stray_end |= open[e.index]-- == 0;
      if (e.kind == Kind::Value) value[e.index] = e.value;
    }
  }
};

void init_patch(EditQueue& q, double value) {
  for (std::uint32_t i = 0; i < kParams; ++i) {
    q.push({Kind::Begin, i, 0.0});
    q.push({Kind::Value, i, value});
    q.push({Kind::End, i, 0.0});
  }
}

TEST(EditQueue, AnInitPatchBurstPassesWholeAndInOrder) {
  EditQueue q(kParams);
  ASSERT_GE(q.ring_capacity(), 3u * kParams);
  init_patch(q, 0.25);
  const auto out = drain_all(q);
  ASSERT_EQ(out.size(), 3u * kParams);
  for (std::uint32_t i = 0; i < kParams; ++i) {
    EXPECT_EQ(out[3 * i].kind, Kind::Begin);
    EXPECT_EQ(out[3 * i + 1].value, 0.25);
    EXPECT_EQ(out[3 * i + 2].kind, Kind::End);
    EXPECT_EQ(out[3 * i + 2].index, i);
  }
  EXPECT_TRUE(drain_all(q).empty());
}

TEST(EditQueue, PastAFullRingEachParameterKeepsItsLatestValueAndItsGestureEnds) {
  EditQueue q(kParams);
  // Three Init Patches and a drag left open, with no process call between.
  init_patch(q, 0.1);
  init_patch(q, 0.2);
  q.push({Kind::Begin, 7, 0.0});  // a gesture begun before the overflow...
  init_patch(q, 0.3);
  q.push({Kind::Value, 7, 0.9});
  q.push({Kind::End, 7, 0.0});    // ...ends inside it
  q.push({Kind::Begin, 9, 0.0});  // and one that is still open
  q.push({Kind::Value, 9, 0.6});
  HostView host;
  host.take(drain_all(q));
  EXPECT_FALSE(host.nested);
  EXPECT_FALSE(host.stray_end);
  for (std::uint32_t i = 0; i < kParams; ++i) {
    EXPECT_EQ(host.open[i], i == 9 ? 1 : 0) << i;
    const double want = i == 7 ? 0.9 : (i == 9 ? 0.6 : 0.3);
    EXPECT_EQ(host.value[i], want) << i;
  }
  q.push({Kind::End, 9, 0.0});
  host.take(drain_all(q));
  EXPECT_EQ(host.open[9], 0);
  EXPECT_FALSE(host.stray_end);
}

TEST(EditQueue, WhatTheHostDoesNotTakeWaitsForTheNextCall) {
  EditQueue q(4);
  for (std::uint32_t i = 0; i < 4; ++i) q.push({Kind::Value, i, i / 4.0});
  EXPECT_EQ(drain_all(q, 3).size(), 3u);
  q.push({Kind::Value, 0, 1.0});
  const auto rest = drain_all(q);
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0].index, 3u);
  const auto later = drain_all(q);
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(later[0].value, 1.0);
  q.push({Kind::Value, 99, 1.0});  // no such parameter
  EXPECT_TRUE(drain_all(q).empty());
}

TEST(EditQueue, AProducerThreadAndAConsumerLoseNothing) {
  EditQueue q(kParams);
  std::atomic<bool> done{false};
  HostView host;
  std::thread editor([&] {
    for (int round = 1; round <= 20; ++round) init_patch(q, round / 20.0);
    done = true;
  });
  while (!done) host.take(drain_all(q));
  editor.join();
  host.take(drain_all(q));
  EXPECT_FALSE(host.nested);
  EXPECT_FALSE(host.stray_end);
  for (std::uint32_t i = 0; i < kParams; ++i) {
    EXPECT_EQ(host.open[i], 0);
    EXPECT_EQ(host.value[i], 1.0);
  }
}

// A state the host loads itself voids the values still waiting, in the
// ring, past it (coalesced) or half handed out; the gestures stay paired and
// what is pushed after the load goes out.
TEST(EditQueue, AHostLoadVoidsTheValuesStillWaitingAndKeepsGesturesPaired) {
  struct Case {
    const char* what;
    int bursts;               // Init Patch bursts before the load (the second overflows the ring)
    std::size_t handed_out;   // taken by the host before the load
  };
  for (const Case k : {Case{"in the ring", 1, 0}, Case{"coalesced past the ring", 2, 0},
                       Case{"half handed out", 1, 3 * kParams / 2}}) {
    EditQueue q(kParams);
    for (int b = 0; b < k.bursts; ++b) init_patch(q, 0.25);
    HostView host;
    host.take(drain_all(q, k.handed_out));
    std::map<std::uint32_t, double> expected = host.value;  // what the host had before the load
    expected[7] = 0.75;
    q.drop_values();
    q.push({Kind::Begin, 7, 0.0});
    q.push({Kind::Value, 7, 0.75});
    q.push({Kind::End, 7, 0.0});
    for (int round = 0; round < 3; ++round) host.take(drain_all(q));
    EXPECT_FALSE(host.nested) << k.what;
    EXPECT_FALSE(host.stray_end) << k.what;
    for (const auto& [index, open] : host.open) EXPECT_EQ(open, 0) << k.what << ": parameter " << index;
    EXPECT_EQ(host.value, expected) << k.what << ": only values handed out before the load, and the one after it";
  }
}

}  // namespace
}  // namespace morvane::wrapper
