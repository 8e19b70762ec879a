// Preset commands: write the state of a plug-in instance as a preset (with
// the backup that Save makes), read one, list a folder, and revert one to its
// backup, through the same code the editor's preset bar uses.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "command.hpp"
#include "framework/host_state_json.hpp"
#include "framework/parameter_registry.hpp"
#include "plugin/grain_params.hpp"
#include "preset/library.hpp"
#include "preset/metadata.hpp"
#include "ui/editor/preset_handlers.hpp"
#include "ui/editor/preset_state.hpp"
#include "platform/whole_file.hpp"
#include "utilities/general/file_limits.hpp"

namespace {
namespace fs = std::filesystem;
using morvane::HostState;
using morvane::framework::ParameterRegistry;

// Shared by the command registration and every usage error printed below.
constexpr const char* kUsage =
    "write FILE [--state STATE.json] [--set ID=NORMALIZED]... | read FILE | list [FOLDER] | revert FILE";

// A plug-in instance as the host holds it, reached the way the editor does.
class ToolHost : public morvane::HostStateHandle {
 public:
  // Each ToolHost owns its own grain parameter set and a registry built over it.
  ToolHost() : params_(morvane::new_grain_params()), registry_(params_, "1.3.1") {}
  // The gesture calls do nothing because the tool has no host automation to bracket; only the
  // value change between them matters.
  void begin_parameter_gesture(std::string_view) override {}
  // Edits made through the handle go straight to the registry, and the success flag from
  // set_normalized is dropped here.
  void set_parameter_normalized(std::string_view id, float value) override { registry_.set_normalized(id, value); }
  void end_parameter_gesture(std::string_view) override {}
  HostState get_state() override { return registry_.save_state(); }
  void set_state(HostState state) override { registry_.restore_state(state); }
  ParameterRegistry& registry() { return registry_; }
  // Hands out the parameters' curpre field, which save_preset and revert_preset take alongside the
  // slot.
  morvane::PersistedFieldHandle current_preset() const { return params_->curpre; }

 private:
  std::shared_ptr<morvane::GrainParams> params_;
  ParameterRegistry registry_;
};

// Pairs a new ToolHost with a new host-state slot and installs the host into the slot on
// construction, so preset handlers given *slot act on this host.
struct Instance {
  std::shared_ptr<ToolHost> host = std::make_shared<ToolHost>();
  morvane::ui::HostStateSlotHandle slot = morvane::ui::new_host_state_slot();
  Instance() { (void)morvane::ui::set_host_state_handle(*slot, host); }
};

int fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return 1;
}

// Prints nothing if the file fails to load. Optional metadata is printed only when present or
// non-empty, and each state field gets one line.
void print_preset(const fs::path& path) {
  auto loaded = morvane::preset::load_preset_file(path);
  if (!loaded) return;
  const auto& m = loaded.value().metadata;
  std::printf("name\t%s\n", m.name.c_str());
  for (const auto& [key, value] : {std::pair{"category", m.category}, {"description", m.description},
                                   {"author", m.author}}) {
    if (!value.empty()) std::printf("%s\t%s\n", key, value.c_str());
  }
  for (const auto& tag : m.tags) std::printf("tag\t%s\n", tag.c_str());
  if (m.created) std::printf("created\t%s\n", m.created->c_str());
  if (m.modified) std::printf("modified\t%s\n", m.modified->c_str());
  const auto& state = loaded.value().state;
  std::printf("version\t%s\nparameters\t%zu\n", state.version.c_str(), state.params.size());
  for (const auto& [key, text] : state.fields) std::printf("field %s\t%s\n", key.c_str(), text.c_str());
}

// args[0] is the preset path, and the options after it are applied in command-line order to one
// instance before saving.
int write(const mvtool::Args& args) {
  if (args.empty()) return fail(std::string("usage: mvtool preset ") + kUsage);
  Instance instance;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--state" && i + 1 < args.size()) {
      // The state file is read up to kHostStateFileLimit and parsed as host-state JSON. Only its
      // state part is restored into the instance.
      auto bytes = morvane::platform::read_whole_file(args[++i], morvane::kHostStateFileLimit);
      if (!bytes) return fail(bytes.error());
      auto state = morvane::framework::host_state_from_json(bytes.value());
      if (!state) return fail(state.error());
      instance.host->set_state(state.value().state);
    } else if (args[i] == "--set" && i + 1 < args.size()) {
      const std::string& assignment = args[++i];
      auto eq = assignment.find('=');
      char* end = nullptr;
      // The text after the first '=' must parse completely as a float. "mix=0.5" sets id "mix" to
      // 0.5, while "mix", "mix=" and "mix=0.5x" are rejected. The value's range is not checked
      // here.
      float value = eq == std::string::npos ? 0.f : std::strtof(assignment.c_str() + eq + 1, &end);
      if (eq == std::string::npos || end == assignment.c_str() + eq + 1 || *end != '\0')
        return fail("expected ID=NORMALIZED, got " + assignment);
      // The parameter id is the part before the '=', and a false result from set_normalized is
      // reported as an unknown parameter.
      if (!instance.host->registry().set_normalized(assignment.substr(0, eq), value))
        return fail("unknown parameter in " + assignment);
    } else {
      return fail("unknown option " + args[i]);
    }
  }
  // Saves through the slot, the same path the editor's Save takes, which also writes the backup.
  // The written file is then read back from disk for printing.
  auto saved = morvane::ui::save_preset(*instance.slot, instance.host->current_preset(), args[0]);
  if (!saved) return fail(saved.error());
  print_preset(args[0]);
  return 0;
}

int read(const mvtool::Args& args) {
  if (args.size() != 1) return fail(std::string("usage: mvtool preset ") + kUsage);
  auto loaded = morvane::preset::load_preset_file(args[0]);
  // The file is loaded here so that a failure can be reported, since print_preset stays silent
  // when a load fails.
  if (!loaded) return fail(loaded.error());
  print_preset(args[0]);
  return 0;
}

int list(const mvtool::Args& args) {
  if (args.size() > 1) return fail(std::string("usage: mvtool preset ") + kUsage);
  // With no folder argument, the default preset folder is listed.
  fs::path folder = args.empty() ? morvane::preset::preset_folder() : fs::path(args[0]);
  for (const auto& path : morvane::preset::list_preset_files(folder)) std::printf("%s\n", path.c_str());
  return 0;
}

int revert(const mvtool::Args& args) {
  if (args.size() != 1) return fail(std::string("usage: mvtool preset ") + kUsage);
  Instance instance;
  // The revert runs through a fresh instance, whose slot and curpre field the handler uses while
  // restoring the file from its backup.
  auto reverted = morvane::ui::revert_preset(*instance.slot, instance.host->current_preset(), args[0]);
  if (!reverted) return fail(reverted.error());
  print_preset(args[0]);
  return 0;
}

int preset(const mvtool::Args& args) {
  if (args.empty()) return fail(std::string("usage: mvtool preset ") + kUsage);
  // The first argument picks the subcommand, and only the remaining arguments are passed on to it.
  mvtool::Args rest(args.begin() + 1, args.end());
  if (args[0] == "write") return write(rest);
  if (args[0] == "read") return read(rest);
  if (args[0] == "list") return list(rest);
  if (args[0] == "revert") return revert(rest);
  return fail(std::string("usage: mvtool preset ") + kUsage);
}

}  // namespace

MVTOOL_COMMAND("preset", kUsage, preset);
