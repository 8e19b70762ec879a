// A pool file whose name is outside every code page loads and is saved
// back by its name, through both of the loaders.
#include "platform/utf8_path.hpp"
#include "support/temp_folder.hpp"
#include "utilities/audio_loading/pool_samples.hpp"
#include "utilities/file_pool/pool_files.hpp"
#include "utilities/file_pool/pool_operations.hpp"
#include "wav_fixture.hpp"

#include <gtest/gtest.h>

namespace morvane {
namespace {
using testing::TempFolder;
using testing::write_bytes;

TEST(NonAsciiPool, FileLoadsAndIsSavedBackByItsName) {
  // "é 日本" with our own WAV reader's extension, and with one that sends
  // the file to the decoder (which goes by the content).
  for (const std::string name : {"\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.wav", "\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.flac"}) {
    TempFolder dir;
    const auto file = dir.path() / platform::path_from_utf8(name);
    write_bytes(file, testing::wav_bytes({1, 1, 48000, 16}, std::vector<std::int64_t>(480, 1000)));

    const Pool pool = pool_entries_from_paths({file});
    ASSERT_EQ(pool.size(), 1u);
    EXPECT_EQ(pool[0].path, platform::utf8_of(file)) << name;
    EXPECT_EQ(file_display_name(pool[0].path), name);
    EXPECT_TRUE(pool_entry_exists(pool[0])) << name;

    const auto list = dir / "list.mvpool";
    ASSERT_TRUE(save_pool_file(pool, list));
    auto loaded = load_pool_file(list);
    ASSERT_TRUE(loaded) << loaded.error();
    ASSERT_EQ(loaded.value().size(), 1u);
    EXPECT_EQ(loaded.value()[0].path, pool[0].path);

    const auto paths = enabled_pool_paths(loaded.value());
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0], file);
    auto sample = load_audio_file(paths[0], 48000.0);
    ASSERT_TRUE(sample) << name << ": " << sample.error().message;
    EXPECT_EQ(sample.value().length, 480u) << name;
  }
}

}  // namespace
}  // namespace morvane
