// mvtool's decode, pool and grids commands, run as a user would run them.
#include "platform/run_program.hpp"
#include "support/temp_folder.hpp"
#include "wav_fixture.hpp"

#include <gtest/gtest.h>


namespace morvane {
namespace {
using testing::TempFolder;
using testing::write_bytes;

// Exit status and captured output of one mvtool run; status stays -1 when the program could not be
// started.
struct ToolRun {
  int status = -1;
  std::string out, err;
};

// Runs mvtool with its standard output sent to a file.
ToolRun mvtool(const TempFolder& dir, std::vector<std::string> args) {
  const auto out_file = dir / "stdout.txt";
  // mvtool is run through sh -c so exec can send its standard output to $MV_OUT; the tool's path
  // arrives as $0 and its arguments as "$@", so the shell does not split or expand them.
  args.insert(args.begin(), {"sh", "-c", "exec \"$0\" \"$@\" > \"$MV_OUT\"", std::string(MORVANE_BINARY_DIR) + "/tools/mvtool"});
  // Set in this process's environment, so the child shell inherits it.
  platform::set_environment_variable("MV_OUT", out_file.string());
  auto ran = platform::run_program(args);
  ToolRun run;
  if (!ran) return run;
  run.status = ran.value().exit_status;
  run.err = ran.value().error_output;
  // Standard output is read from the file, standard error straight from the run.
  run.out = testing::read_bytes(out_file);
  return run;
}

TEST(MvtoolFiles, DecodePrintsFramesAndPeak) {
  TempFolder dir;
  std::vector<std::int64_t> raw(44100, 0);
  // One sample at -16384 out of a 16-bit full scale of 32768 gives a peak of 0.5.
  raw[100] = -16384;
  write_bytes(dir / "one.wav", testing::wav_bytes({1, 1, 44100, 16}, raw));
  auto run = mvtool(dir, {"decode", (dir / "one.wav").string(), "--rate", "44100"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "frames: 44100\nrate: 44100\npeak: 0.500000\n");
  // Without --rate the one-second file comes out at the default 48,000 frames per second, so
  // 48,000 frames.
  run = mvtool(dir, {"decode", (dir / "one.wav").string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.substr(0, 14), "frames: 48000\n");

  // The .ogg extension is reported as an unsupported format, and the status is nonzero.
  write_bytes(dir / "x.ogg", "OggS");
  run = mvtool(dir, {"decode", (dir / "x.ogg").string()});
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.err, "Unsupported file format: ogg\n");
}

TEST(MvtoolFiles, PoolAndGrids) {
  TempFolder dir;
  // One entry is in object form without on, the other a two-element array.
  write_bytes(dir / "set.mvpool", R"([{"path":"/a.wav"},["/b.wav",false]])");
  auto run = mvtool(dir, {"pool", (dir / "set.mvpool").string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "on  /a.wav\noff /b.wav\n2 entries\n");
  run = mvtool(dir, {"pool", (dir / "set.mvpool").string(), "--compact"});
  EXPECT_EQ(run.out, "[{\"path\":\"/a.wav\",\"on\":true},{\"path\":\"/b.wav\",\"on\":false}]\n");
  write_bytes(dir / "bad.mvpool", "[[]]");
  run = mvtool(dir, {"pool", (dir / "bad.mvpool").string()});
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.err, "invalid length 0, expected struct PoolEntry with 2 elements at line 1 column 3\n");

  write_bytes(dir / "q.toml", "custom2 = [12, -5]\n");
  run = mvtool(dir, {"grids", (dir / "q.toml").string()});
  EXPECT_EQ(run.status, 0);
  // Keys are printed in order with defaults and sorted values; 33 bytes cover "custom1 = [0]\n"
  // (14) and "custom2 = [-5, 12]\n" (19).
  EXPECT_EQ(run.out.substr(0, 33), "custom1 = [0]\ncustom2 = [-5, 12]\n");
  write_bytes(dir / "bad.toml", "custom1 = [");
  run = mvtool(dir, {"grids", (dir / "bad.toml").string()});
  EXPECT_NE(run.status, 0);
  // On a syntax error the error output starts with the dialog's title.
  EXPECT_EQ(run.err.rfind("Custom File Error\n", 0), 0u);
}

}  // namespace
}  // namespace morvane
