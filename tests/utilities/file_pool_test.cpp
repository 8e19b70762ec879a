/*
 * Tests for the file pool, an ordered list of paths that each carry an on flag. They cover its
 * JSON writing and reading, saving and loading .mvpool files, listing audio files in a folder, and
 * the list operations: add, move, relocate, set path, existence checks and display names. The
 * reader accepts an entry either as an object or as a one- or two-element array, with on
 * defaulting to true. It reports errors as text, often with a line and column. pool_from_json
 * gives an empty pool where read_pool_json gives an error.
 */
#include "support/log_capture.hpp"
#include "support/temp_folder.hpp"
#include "utilities/audio_loading/audio_files.hpp"
#include "utilities/file_pool/pool_files.hpp"
#include "utilities/file_pool/pool_json.hpp"
#include "utilities/file_pool/pool_operations.hpp"

#include <gtest/gtest.h>

namespace morvane {
namespace {
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;
namespace fs = std::filesystem;

TEST(PoolJson, CompactAndPrettyWritings) {
  // The paths hold a quote, a backslash and a newline, which checks the writers' escaping.
  Pool pool{{"/s/a \"q\".wav", true}, {"/s/b\\\n.wav", false}};
  EXPECT_EQ(pool_to_json(pool),
            R"([{"path":"/s/a \"q\".wav","on":true},{"path":"/s/b\\\n.wav","on":false}])");
  EXPECT_EQ(pool_to_pretty_json(pool).value(),
            "[\n  {\n    \"path\": \"/s/a \\\"q\\\".wav\",\n    \"on\": true\n  },\n"
            "  {\n    \"path\": \"/s/b\\\\\\n.wav\",\n    \"on\": false\n  }\n]");
  EXPECT_EQ(pool_to_json({}), "[]");
  EXPECT_EQ(pool_to_pretty_json({}).value(), "[]");
  // Only entries that are on are returned.
  EXPECT_EQ(enabled_pool_paths(pool), std::vector<fs::path>{"/s/a \"q\".wav"});
  EXPECT_EQ(pool_from_json(pool_to_json(pool)), pool);
  EXPECT_EQ(read_pool_json(pool_to_pretty_json(pool).value()).value(), pool);
}

TEST(PoolJson, UnwritableTextFallsBackToEmptyArray) {
  testing::LogCapture logs;
  // A path that is not valid UTF-8 cannot be written as JSON: the compact writer logs and returns
  // [], and the pretty writer returns nothing.
  EXPECT_EQ(pool_to_json({{"bad \xff byte", true}}), "[]");
  EXPECT_TRUE(logs.contains("morvane::utilities::file_pool", "Failed to serialize file pool: "));
  EXPECT_FALSE(pool_to_pretty_json({{"bad \xff byte", true}}));
}

TEST(PoolJson, ReadsBothElementForms) {
  // Whitespace around the array is allowed, key order does not matter, and unknown keys such as x
  // are skipped with their nested values.
  auto pool = read_pool_json(R"( [["a"], {"path":"b"}, {"on":false, "x":{"deep":[1,2]}, "path":"c"}, ["d", false]] )");
  ASSERT_TRUE(pool) << pool.error();
  EXPECT_EQ(pool.value(), (Pool{{"a", true}, {"b", true}, {"c", false}, {"d", false}}));
}

TEST(PoolJson, ReaderErrors) {
  // A two-element array takes path then on, so ["a", true, 3] has one element too many; a second
  // key of the same name is an error, not an override.
  struct Case {
    std::string text;
    std::string error_start;
  } cases[] = {
      {R"([{"on":true}])", "missing field `path` at line 1 column 12"},
      {R"([[]])", "invalid length 0, expected struct PoolEntry with 2 elements at line 1 column 3"},
      {R"([{"path":"a","path":"b"}])", "duplicate field `path`"},
      {R"([{"path":"a","on":true,"on":false}])", "duplicate field `on`"},
      {R"({"path":"a"})", "invalid type: map, expected a sequence"},
      {R"("text")", "invalid type: string \"text\", expected a sequence"},
      {R"([5])", "invalid type: integer `5`, expected struct PoolEntry"},
      {R"([null])", "invalid type: null, expected struct PoolEntry"},
      {R"([{"path":7}])", "invalid type: integer `7`, expected a string"},
      {R"([{"path":"a","on":"yes"}])", "invalid type: string \"yes\", expected a boolean"},
      {R"([["a", true, 3]])", "trailing characters"},
      {R"([["a"]] x)", "trailing characters at line 1 column 9"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {std::string(200, '['), "invalid type: sequence, expected a string at line 1 column 2"},
  };
  // Only the start of each message is compared, since some carry more after it; pool_from_json
  // must give an empty pool for every case.
  for (const auto& c : cases) {
    auto read = read_pool_json(c.text);
    ASSERT_FALSE(read) << c.text;
    EXPECT_EQ(read.error().rfind(c.error_start, 0), 0u) << c.text << " gave " << read.error();
    EXPECT_TRUE(pool_from_json(c.text).empty());
  }
  // Values of ignored keys are skipped however deep they are.
  std::string deep = R"([{"path":"a","x":)" + std::string(300, '[') + std::string(300, ']') + "}]";
  // The 300 levels sit under an ignored key, so they are skipped without error.
  EXPECT_TRUE(read_pool_json(deep)) << read_pool_json(deep).error();
}

TEST(PoolFiles, SaveAndLoadRoundTrip) {
  TempFolder dir;
  Pool pool{{"/x/kick.wav", true}, {"/x/snare.flac", false}};
  ASSERT_TRUE(save_pool_file(pool, dir / "set.mvpool"));
  EXPECT_EQ(load_pool_file(dir / "set.mvpool").value(), pool);
  ASSERT_TRUE(save_pool_file({}, dir / "empty.mvpool"));
  // An empty pool is saved as the two bytes [].
  EXPECT_EQ(read_bytes(dir / "empty.mvpool"), "[]");
}

TEST(PoolFiles, LoadErrorsKeepTheFile) {
  TempFolder dir;
  write_bytes(dir / "latin1.mvpool", "[[\"caf\xe9\"]]");
  write_bytes(dir / "broken.mvpool", "[{\"on\":true}]");
  fs::create_directory(dir / "folder.mvpool");
  struct Case {
    fs::path path;
    std::string error;
  } cases[] = {
      {dir / "latin1.mvpool", "stream did not contain valid UTF-8"},
      {dir / "broken.mvpool", "missing field `path` at line 1 column 12"},
      {dir / "missing.mvpool", "No such file or directory (os error 2)"},
      {dir / "folder.mvpool", "The file is not a regular file"},
  };
  // Each failure returns its message as text; the broken file is read but not rewritten.
  for (const auto& c : cases) {
    auto loaded = load_pool_file(c.path);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), c.error);
  }
  EXPECT_EQ(read_bytes(dir / "broken.mvpool"), "[{\"on\":true}]");
  // Saving over a folder fails and leaves it alone.
  EXPECT_FALSE(save_pool_file({{"a", true}}, dir / "folder.mvpool"));
  EXPECT_TRUE(fs::is_directory(dir / "folder.mvpool"));
}

TEST(AudioFiles, ListsSupportedNamesSortedByPath) {
  TempFolder dir;
  // Extensions match regardless of case (.MP3 is kept), while .txt, .DS_Store and names without an
  // extension are dropped; a folder with an audio extension is listed too, and results are sorted
  // by path.
  for (const char* name : {"b.wav", "A.flac", "c.txt", ".DS_Store", "d.MP3", "noext"}) write_bytes(dir / name, "x");
  fs::create_directory(dir / "sub.aiff");
  auto listed = list_audio_files(dir.path());
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed.value(), (std::vector<fs::path>{dir / "A.flac", dir / "b.wav", dir / "d.MP3", dir / "sub.aiff"}));
  // A missing folder is an error, not an empty list.
  EXPECT_FALSE(list_audio_files(dir / "missing"));
}

TEST(PoolOperations, SeedFromFolder) {
  TempFolder dir;
  write_bytes(dir / "b.wav", "x");
  write_bytes(dir / "a.m4a", "x");
  // Seeded entries are all on and in path order, a.m4a before b.wav.
  EXPECT_EQ(seed_pool_from_folder(dir.path()), (Pool{{(dir / "a.m4a").string(), true}, {(dir / "b.wav").string(), true}}));
  testing::LogCapture logs;
  // A failed listing gives an empty pool plus a log line.
  EXPECT_TRUE(seed_pool_from_folder(dir / "missing").empty());
  EXPECT_TRUE(logs.contains("morvane::utilities::file_pool", "Failed to seed file pool from folder: No such file"));
}

TEST(PoolOperations, AddPathsSkipsExactDuplicates) {
  Pool pool{{"/s/Kick.wav", false}};
  // Matching is exact and case-sensitive: the repeated new.wav and the existing Kick.wav are
  // skipped, kick.wav is added, so 2 is returned; new entries are on and go at the end.
  EXPECT_EQ(add_pool_paths(pool, {"/s/new.wav", "/s/new.wav", "/s/kick.wav", "/s/Kick.wav"}), 2u);
  EXPECT_EQ(pool, (Pool{{"/s/Kick.wav", false}, {"/s/new.wav", true}, {"/s/kick.wav", true}}));
  EXPECT_EQ(add_pool_paths(pool, {}), 0u);
#ifndef _WIN32  // a name that is not UTF-8 exists only where names are bytes
  // A name whose bytes are not UTF-8 is still added, with its path stored as UTF-8 text.
  EXPECT_EQ(add_pool_paths(pool, {fs::path("/s/\xff.wav")}), 1u);
  EXPECT_EQ(pool.back().path, "/s/\xEF\xBF\xBD.wav");
#endif
}

TEST(PoolOperations, MoveEntryByGapIndex) {
  auto names = [](const Pool& p) {
    std::string s;
    for (const auto& e : p) s += e.path;
    return s;
  };
  // from is an entry index and to a gap between entries, 0 to 5 for five: moving 1 to gap 3 puts b
  // after c (acbde); gaps 2 and 3 beside entry 2 change nothing; from 5 or gap 6 is out of range
  // and leaves the pool as it was.
  struct Case {
    std::size_t from, to;
    const char* result;
  } cases[] = {{0, 5, "bcdea"}, {4, 0, "eabcd"}, {2, 2, "abcde"}, {2, 3, "abcde"},
               {1, 3, "acbde"}, {5, 0, "abcde"}, {0, 6, "abcde"}};
  for (const auto& c : cases) {
    Pool pool{{"a"}, {"b"}, {"c"}, {"d"}, {"e"}};
    move_pool_entry(pool, c.from, c.to);
    EXPECT_EQ(names(pool), c.result) << c.from << "->" << c.to;
  }
}

TEST(PoolOperations, SetPathRelocateAndExistence) {
  TempFolder dir, moved;
  write_bytes(dir / "here.wav", "x");
  write_bytes(moved / "here.wav", "x");
  write_bytes(moved / "gone.wav", "x");
  Pool pool{{(dir / "here.wav").string(), true}, {(dir / "gone.wav").string(), false}, {"/nowhere/lost.wav", true}};
  // The second and third entries do not exist on disk.
  EXPECT_TRUE(pool_has_missing_file(pool));
  // Only gone.wav has a same-named file in the moved folder, so one entry is relocated and keeps
  // its off flag; lost.wav stays, and a second run finds nothing to move.
  EXPECT_EQ(relocate_missing_files(pool, moved.path()), 1u);
  EXPECT_EQ(pool[0].path, (dir / "here.wav").string());
  EXPECT_EQ(pool[1], (PoolEntry{(moved / "gone.wav").string(), false}));
  EXPECT_EQ(pool[2].path, "/nowhere/lost.wav");
  EXPECT_EQ(relocate_missing_files(pool, moved.path()), 0u);

  set_pool_entry_path(pool, 2, moved / "here.wav");
  // An index past the end is ignored; setting a path keeps the entry's on flag.
  set_pool_entry_path(pool, 9, "/ignored");
  EXPECT_EQ(pool[2], (PoolEntry{(moved / "here.wav").string(), true}));
  EXPECT_FALSE(pool_has_missing_file(pool));
  EXPECT_FALSE(pool_has_missing_file({}));
  // A folder does not count as an existing entry.
  EXPECT_FALSE(pool_entry_exists({dir.path().string(), true}));
}

TEST(PoolOperations, DisplayNameAndEquality) {
  // The display name is the last name in the path, with a trailing slash ignored; the root and a
  // path ending in .. are shown whole.
  EXPECT_EQ(file_display_name("/samples/kick.wav"), "kick.wav");
  EXPECT_EQ(file_display_name("/samples/loops/"), "loops");
  EXPECT_EQ(file_display_name("/"), "/");
  EXPECT_EQ(file_display_name("/samples/.."), "/samples/..");
  // Equality covers the path, case included, and the on flag; lists of different length are
  // unequal.
  EXPECT_TRUE(pool_entries_equal({{"a", true}}, {{"a", true}}));
  EXPECT_FALSE(pool_entries_equal({{"a", true}}, {{"a", false}}));
  EXPECT_FALSE(pool_entries_equal({{"a", true}}, {{"A", true}}));
  EXPECT_FALSE(pool_entries_equal({{"a", true}}, {}));
}

}  // namespace
}  // namespace morvane
