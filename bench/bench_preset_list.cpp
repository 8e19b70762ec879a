// The preset bar lists the preset folder on every frame while its list is
// open: time list_preset_files for folders of 50, 500 and 2000 presets
// (plus as many other files), and one preset read and write.
#include "platform/folders.hpp"
#include "preset/library.hpp"
#include "preset/metadata.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

int main() {
  const auto folder = morvane::platform::create_unique_folder(fs::temp_directory_path(), "mvbench-");
  if (!folder) return 1;
  const fs::path dir = folder.value();
  // 438 float parameters named p0 to p437, valued i / 438 in [0, 1), plus four text fields.
  morvane::HostState state;
  state.version = "1.3.1";
  for (int i = 0; i < 438; ++i) state.params["p" + std::to_string(i)] = static_cast<float>(i) / 438.f;
  // Field values are stored as JSON text, so each string value keeps its own quotes.
  state.fields = {{"bufdir", "\"\""}, {"flpool", "\"[]\""}, {"morphex", "\"[]\""}, {"qntcst", "\"\""}};

  // made carries over between counts, so the folder grows: 50 presets, then 450 more to 500, then
  // 1500 more to 2000, each with a .wav file beside it.
  int made = 0;
  for (int count : {50, 500, 2000}) {
    for (; made < count; ++made) {
      std::ofstream(dir / ("Preset " + std::to_string(made) + ".mvp")) << "{}";
      std::ofstream(dir / ("other " + std::to_string(made) + ".wav")) << "x";
    }
    constexpr int rounds = 50;
    auto start = std::chrono::steady_clock::now();
    std::size_t listed = 0;
    // listed adds up the counts of all 50 rounds; dividing by rounds gives the count per listing.
    for (int r = 0; r < rounds; ++r) listed += morvane::preset::list_preset_files(dir).size();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / rounds;
    std::printf("list_preset_files, %5d presets + %5d other files: %8.3f ms per listing (%zu listed)\n", count,
                count, ms, listed / rounds);
  }

  auto start = std::chrono::steady_clock::now();
  constexpr int rounds = 200;
  // The same file is overwritten in every round.
  for (int r = 0; r < rounds; ++r) (void)morvane::preset::write_preset_file(dir / "w.mvp", state, {});
  double write_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / rounds;
  start = std::chrono::steady_clock::now();
  // Reads the file the last write left behind.
  for (int r = 0; r < rounds; ++r) (void)morvane::preset::load_preset_file(dir / "w.mvp");
  double read_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / rounds;
  std::printf("write_preset_file (438 parameters, synced to disk): %8.3f ms\n", write_ms);
  std::printf("load_preset_file  (438 parameters):                 %8.3f ms\n", read_ms);
  // Removes every generated file along with the folder.
  fs::remove_all(dir);
  return 0;
}
