/*
 * Tests the functions that read and change the host's saved state through a slot, each test
 * building its own slot and FakeHost so nothing is shared between them. Changes go through
 * get_state and then set_state on the host, with each field stored as JSON string text. The tests
 * check that every call fails before a handle is set, that a missing field or a bad path leaves
 * the host untouched, and that the host hears of each change once, outside the slot's mutex. They
 * also cover reading the quantization path, naming the current preset and replacing the handle.
 */
#include "ui/editor/state.hpp"

#include "framework/json_string.hpp"
#include "support/temp_folder.hpp"
#include "ui/editor/preset_state.hpp"
#include "ui/fake_host.hpp"
#include "utilities/file_pool/pool_json.hpp"

#include <gtest/gtest.h>

namespace morvane::ui {
namespace {
namespace fs = std::filesystem;
using testing::FakeHost;
using testing::TempFolder;
using testing::framework_like_state;

// A slot with a fresh FakeHost attached, which most tests need before any store can succeed.
struct Connected {
  HostStateSlotHandle slot = new_host_state_slot();
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
  Connected() { EXPECT_TRUE(set_host_state_handle(*slot, host)); }
};

// With no handle set, every store, load and save fails with kHostNotAvailable and has no side
// effects.
TEST(HostStateAccess, EverythingFailsBeforeTheWindowHasOpened) {
  auto slot = new_host_state_slot();
  auto current = std::make_shared<PersistedField>("/p/Pad.mvp");
  TempFolder dir;
  // The preset file is valid, so the load can only fail because there is no host.
  testing::write_bytes(dir / "ok.mvp", "{\"version\": \"1.3.1\", \"params\": {}}");
  std::vector<Status> results = {store_file_pool(*slot, "[]"), store_quant_file_path(*slot, "/q.toml"),
                                 store_morph_exclusions(*slot, "[]"), reapply_host_state(*slot),
                                 load_preset_and_apply(*slot, current, dir / "ok.mvp"),
                                 save_preset(*slot, current, dir / "new.mvp")};
  for (const auto& r : results) {
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), kHostNotAvailable);
  }
  auto read = read_quant_file_path(*slot);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), kHostNotAvailable);
  EXPECT_EQ(current->read(), "/p/Pad.mvp");
  EXPECT_FALSE(fs::exists(dir / "new.mvp"));
}

// Backslashes are doubled twice: kick.wav's C:\Samples is written C:\\Samples in the pool's JSON,
// and quoting that text again as a JSON string field gives C:\\\\Samples.
TEST(HostStateAccess, FieldUpdatesRoundTripThroughTheHost) {
  Connected c;
  const std::string pool = R"([{"path":"C:\\Samples\\kick.wav","on":true}])";
  ASSERT_TRUE(store_file_pool(*c.slot, pool));
  EXPECT_EQ(c.host->calls(), (std::vector<std::string>{"get_state", "set_state"}));
  const std::string field = c.host->state().fields.at("flpool");
  EXPECT_EQ(field, R"("[{\"path\":\"C:\\\\Samples\\\\kick.wav\",\"on\":true}]")");
  auto text = framework::parse_json_string(field);
  ASSERT_TRUE(text);
  EXPECT_EQ(pool_from_json(*text).at(0).path, "C:\\Samples\\kick.wav");

  ASSERT_TRUE(store_file_pool(*c.slot, "[]"));
  EXPECT_EQ(c.host->state().fields.at("flpool"), "\"[]\"");
  ASSERT_TRUE(store_quant_file_path(*c.slot, "/q/\"odd\".toml"));
  EXPECT_EQ(c.host->state().fields.at("qntcst"), R"("/q/\"odd\".toml")");
  ASSERT_TRUE(store_morph_exclusions(*c.slot, R"(["amp","pan"])"));
  EXPECT_EQ(c.host->state().fields.at("morphex"), R"("[\"amp\",\"pan\"]")");
  // Only the three fields written above differ from framework_like_state; params and all other
  // fields come back unchanged.
  HostState expected = framework_like_state();
  expected.fields["flpool"] = "\"[]\"";
  expected.fields["qntcst"] = R"("/q/\"odd\".toml")";
  expected.fields["morphex"] = R"("[\"amp\",\"pan\"]")";
  EXPECT_EQ(c.host->state().params, expected.params);
  EXPECT_EQ(c.host->state().fields, expected.fields);

  // Applying the state again hands the host exactly the fields it already holds.
  ASSERT_TRUE(reapply_host_state(*c.slot));
  EXPECT_EQ(c.host->restored().back().fields, expected.fields);
}

TEST(HostStateAccess, AFieldMissingFromTheStateIsReportedAndNothingIsHandedBack) {
  struct Case {
    const char* field;
    std::function<Status(HostStateSlot&)> store;
    const char* message;
  };
  const Case cases[] = {
      {"flpool", [](HostStateSlot& s) { return store_file_pool(s, "[]"); }, "File pool field missing from plugin state"},
      {"qntcst", [](HostStateSlot& s) { return store_quant_file_path(s, "/q.toml"); },
       "Quantization file field missing from plugin state"},
      {"morphex", [](HostStateSlot& s) { return store_morph_exclusions(s, "[]"); },
       "Morph exclusion field missing from plugin state"},
  };
  // Each case erases one field: the store fails with that field's message after a single
  // get_state, and set_state and the modified notice never happen.
  for (const auto& k : cases) {
    Connected c;
    HostState without = framework_like_state();
    without.fields.erase(k.field);
    c.host->set(without);
    auto stored = k.store(*c.slot);
    ASSERT_FALSE(stored) << k.field;
    EXPECT_EQ(stored.error(), k.message);
    EXPECT_EQ(c.host->calls(), std::vector<std::string>{"get_state"});
    EXPECT_EQ(c.host->modified(), 0) << k.field;
  }
#ifndef _WIN32  // a name that is not UTF-8 exists only where names are bytes
  // A path whose bytes are not UTF-8 is refused before the host is asked for anything, so not even
  // get_state is called.
  Connected c;
  auto bad = store_quant_file_path(*c.slot, fs::path("/q/\xff.toml"));
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "Invalid path encoding");
  EXPECT_TRUE(c.host->calls().empty());
#endif
}

// Every change of what the host saves tells it once, after the slot's lock
// is released; reading the state tells it nothing.
TEST(HostStateAccess, EveryChangeOfTheSavedStateTellsTheHostOnceWithTheLockReleased) {
  TempFolder dir;
  testing::write_bytes(dir / "ok.mvp", "{\"version\": \"1.3.1\", \"params\": {}}");
  auto current = std::make_shared<PersistedField>();
  struct Case {
    const char* what;
    std::function<Status(HostStateSlot&)> run;
    int modified;
  };
  const Case cases[] = {
      {"file pool", [](HostStateSlot& s) { return store_file_pool(s, "[]"); }, 1},
      {"quantization file", [](HostStateSlot& s) { return store_quant_file_path(s, "/q.toml"); }, 1},
      {"quantization re-read", [](HostStateSlot& s) { return reapply_host_state(s); }, 1},
      {"morph exclusions", [](HostStateSlot& s) { return store_morph_exclusions(s, "[]"); }, 1},
      {"preset load", [&](HostStateSlot& s) { return load_preset_and_apply(s, current, dir / "ok.mvp"); }, 1},
      {"preset save", [&](HostStateSlot& s) { return save_preset(s, current, dir / "saved.mvp"); }, 1},
      {"failed preset load", [&](HostStateSlot& s) { return load_preset_and_apply(s, current, dir / "none.mvp"); },
       0},
      {"quantization path read",
       [](HostStateSlot& s) -> Status {
         // The read is expected to succeed, and a failure is returned so the status lines up with
         // zero notifications.
         EXPECT_TRUE(read_quant_file_path(s));
         return failure("nothing changed");
       },
       0},
  };
  for (const auto& k : cases) {
    Connected c;
    bool lock_free = true;
    // try_to_lock fails if the slot's mutex is still held while the host is told of a change,
    // which turns lock_free false.
    c.host->on_modified = [&] {
      std::unique_lock lock(c.slot->mutex, std::try_to_lock);
      lock_free = lock_free && lock.owns_lock();
    };
    const Status status = k.run(*c.slot);
    // Success must coincide with exactly one notice; the failed load and the plain read must give
    // none.
    EXPECT_EQ(static_cast<bool>(status), k.modified == 1) << k.what;
    EXPECT_EQ(c.host->modified(), k.modified) << k.what;
    EXPECT_TRUE(lock_free) << k.what;
  }
}

TEST(HostStateAccess, QuantFilePathReadsTheFieldLikeTheWindowDoes) {
  struct Case {
    std::optional<std::string> field;
    std::optional<std::string> path;
  };
  // A quoted field is unquoted and trimmed of surrounding spaces, and a backslash followed by a
  // character JSON gives no escape for stays as written. An empty string, a malformed string or an
  // absent field read as no path, text without quotes is taken as is, and the read itself succeeds
  // every time.
  const Case cases[] = {
      {"\"\"", std::nullopt},
      {"\"/a/q.toml\"", "/a/q.toml"},
      {" \"/a/q.toml\" ", "/a/q.toml"},
      {"\"a\\q\"", "a\\q"},
      {"\"\"\"", std::nullopt},
      {"plain", "plain"},
      {std::nullopt, std::nullopt},
  };
  for (const auto& k : cases) {
    Connected c;
    HostState s = framework_like_state();
    if (k.field)
      s.fields["qntcst"] = *k.field;
    else
      s.fields.erase("qntcst");
    c.host->set(s);
    auto read = read_quant_file_path(*c.slot);
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value(), k.path) << k.field.value_or("(absent)");
  }
}

TEST(HostStateAccess, CurrentPresetNamesTheFileStem) {
  auto slot = std::make_shared<PersistedField>();
  EXPECT_FALSE(current_preset(slot));
  // Text that is only whitespace, including a UTF-8 no-break space, counts as no current preset.
  set_current_preset(slot, std::string(" \t\xc2\xa0"));
  EXPECT_FALSE(current_preset(slot));
  set_current_preset(slot, fs::path("/p/Pad.mvp"));
  ASSERT_TRUE(current_preset(slot));
  EXPECT_EQ(current_preset(slot)->name, "Pad");
  EXPECT_EQ(current_preset(slot)->path, "/p/Pad.mvp");
#ifndef _WIN32  // a name that is not UTF-8 exists only where names are bytes
  // A non-UTF-8 byte in a path is stored as the replacement character U+FFFD (bytes EF BF BD).
  set_current_preset(slot, fs::path("/p/\xff.mvp"));
  EXPECT_EQ(slot->read(), "/p/\xef\xbf\xbd.mvp");
#endif
  // Stored directly as text, the same invalid byte leaves no stem to show, so the name falls back
  // to Untitled.
  set_current_preset(slot, std::string("/p/\xff.mvp"));
  EXPECT_EQ(current_preset(slot)->name, "Untitled");
  clear_current_preset(slot);
  EXPECT_EQ(slot->read(), "");
}

// After the second handle is set, only it receives the reapply's get_state and set_state, and the
// slot drops its reference to the first host, leaving use_count at 1.
TEST(HostStateAccess, ANewHandleReplacesTheOldOne) {
  Connected c;
  auto second = std::make_shared<FakeHost>();
  ASSERT_TRUE(set_host_state_handle(*c.slot, second));
  ASSERT_TRUE(reapply_host_state(*c.slot));
  EXPECT_TRUE(c.host->calls().empty());
  EXPECT_EQ(second->calls().size(), 2u);
  EXPECT_EQ(c.host.use_count(), 1);  // the slot released it
}

}  // namespace
}  // namespace morvane::ui
