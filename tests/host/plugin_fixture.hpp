#pragma once
// Loading the built plug-in in either format, and small helpers for reading
// what it renders.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mvhost/hosted_plugin.hpp"

namespace morvane::testing {

inline constexpr const char* kClapId = "com.brenvolt.morvane";
inline constexpr const char* kVst3Id = "6D6F7276616E655F7673745F706C7567";

std::string format_name(mvhost::Format format);
std::shared_ptr<mvhost::Module> open_plugin_module(mvhost::Format format);
std::unique_ptr<mvhost::HostedPlugin> create_plugin(mvhost::Format format);

// A plug-in activated and processing with `channels` outputs at 48 kHz,
// with output buffers of one block.
struct RunningPlugin {
  RunningPlugin(mvhost::Format format, std::uint32_t channels = 2, std::uint32_t block = 64);
  // One block; returns the channels' samples.
  const std::vector<std::vector<float>>& run(const std::vector<mvhost::ScheduledEvent>& events = {},
                                             const mvhost::HostTransport& transport = {});
  std::uint32_t param_id(const std::string& name);

  std::unique_ptr<mvhost::HostedPlugin> plugin;
  std::uint32_t channels;
  std::uint32_t block;
  std::vector<std::vector<float>> buffers;
  std::vector<float*> pointers;
};

mvhost::ScheduledEvent note_on(std::uint32_t time, std::uint8_t note);
mvhost::ScheduledEvent note_off(std::uint32_t time, std::uint8_t note);
mvhost::ScheduledEvent param_change(std::uint32_t time, std::uint32_t id, double normalized);
// CLAP modulation by `amount` (CLAP units), aimed at `key` or at every note (-1).
mvhost::ScheduledEvent param_mod(std::uint32_t time, std::uint32_t id, double amount, int key = -1);

// Index of the first sample that is not 0.0 in any channel, or -1.
long first_sound(const std::vector<std::vector<float>>& channels);
bool silent(const std::vector<std::vector<float>>& channels);

class BothFormats : public ::testing::TestWithParam<mvhost::Format> {};

}  // namespace morvane::testing
