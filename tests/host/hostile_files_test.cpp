// Files the plug-in reads while the host waits on it (the configuration
// file at creation, the custom quantization file at activation) that are no
// regular file or far too large: the host's call returns at once. Each case
// runs in a child process, so one that blocks or keeps allocating fails
// instead of holding the test up.
#include "plugin_fixture.hpp"
#include "support/child_process.hpp"
#include "support/hostile_files.hpp"
#include "support/temp_folder.hpp"

namespace morvane::testing {
namespace {
namespace fs = std::filesystem;

TEST_P(BothFormats, CreationReturnsPromptlyWhateverTheConfigurationFileIs) {
  TempFolder home;
  ScopedEnv xdg("XDG_CONFIG_HOME", home.path().c_str());
  const fs::path file = home / "Brenvolt/config/morvane/config";
  fs::create_directories(file.parent_path());
  for (const auto& hostile : hostile_cases()) {
    fs::remove_all(file);
    make_hostile(hostile.kind, file);
    auto seen = text_from_child([&] {
      auto plugin = create_plugin(GetParam());
      return std::string(plugin && plugin->save_state() ? "created" : "failed");
    });
    EXPECT_EQ(seen, "created") << hostile.name;
  }
}

// The state's text with `qntcst` naming `path` (a field's value is the
// JSON text of a string, itself in a JSON string).
std::vector<std::uint8_t> state_naming(const std::vector<std::uint8_t>& state, const fs::path& path) {
  std::string text(state.begin(), state.end());
  const std::string unset = R"("qntcst":"\"\"")";
  const auto at = text.find(unset);
  EXPECT_NE(at, std::string::npos) << text;
  if (at == std::string::npos) return state;
  text.replace(at, unset.size(), R"("qntcst":"\")" + path.string() + R"(\"")");
  return {text.begin(), text.end()};
}

TEST_P(BothFormats, ActivationReturnsPromptlyWhenTheStateNamesAnUnreadableQuantizationFile) {
  TempFolder dir;
  for (const auto& hostile : hostile_cases()) make_hostile(hostile.kind, dir / hostile.name);
  for (const auto& hostile : hostile_cases()) {
    auto seen = text_from_child([&] {
      auto plugin = create_plugin(GetParam());
      auto state = plugin ? plugin->save_state() : std::nullopt;
      if (!state) return std::string("no state");
      if (!plugin->load_state(state_naming(*state, dir / hostile.name))) return std::string("state refused");
      if (!plugin->choose_layout(2) || !plugin->activate(48000.0, 64)) return std::string("not activated");
      auto restored = plugin->save_state();
      const std::string restored_text = restored ? std::string(restored->begin(), restored->end()) : "";
      const bool named = restored_text.find((dir / hostile.name).string()) != std::string::npos;
      return std::string(named ? "activated" : "not named");
    });
    EXPECT_EQ(seen, "activated") << hostile.name;
  }
}

}  // namespace
}  // namespace morvane::testing
