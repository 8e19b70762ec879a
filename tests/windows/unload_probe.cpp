// A host that frees the plug-in's DLL while a thread of the plug-in still
// shows a message box, then loads the DLL again, through mvhost's hosts:
//
//   unload_probe FORMAT PLUGIN FOLDER
//
// 1. Loaded, one instance made and destroyed, freed: no thread of the
//    plug-in ran, so its image leaves the process.
// 2. Loaded again; a state restored whose legacy sample folder (FOLDER,
//    made here) holds one file that does not decode; activated: the plug-in
//    reports the file in a message box on a thread of its own. With the box
//    open the instance is destroyed and the library freed (CLAP deinit,
//    VST3 ExitDll): the image must stay, pinned.
// 3. The box is closed as a user would; its thread ends.
// 4. Loaded a third time, an instance made and destroyed, freed.
// Each step prints one line; any failure prints "FAIL: ..." and exits 1.
// A host that hangs (the fault this guards against) is ended by the test's
// time limit.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>

#include "mvhost/editor_mode.hpp"
#include "mvhost/hosted_plugin.hpp"
#include "mvhost/plugin_image.hpp"

namespace {

constexpr auto kPatience = std::chrono::seconds(60);

[[noreturn]] void fail(const std::string& what) {
  std::printf("FAIL: %s\n", what.c_str());
  std::fflush(stdout);
  ExitProcess(1);
}

// Polls `done` until it holds; false after kPatience (a loaded machine
// may take long, a broken one never gets there).
bool wait_for(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A visible dialog-class top-level window of this process: the box.
HWND find_message_box() {
  HWND found = nullptr;
  EnumWindows(
      [](HWND hwnd, LPARAM param) -> BOOL {
        DWORD process = 0;
        GetWindowThreadProcessId(hwnd, &process);
        wchar_t name[16] = {};
        GetClassNameW(hwnd, name, 16);
        if (process != GetCurrentProcessId() || !IsWindowVisible(hwnd) || std::wstring(name) != L"#32770") return TRUE;
        *reinterpret_cast<HWND*>(param) = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

std::shared_ptr<mvhost::Module> load(mvhost::Format format, const std::string& plugin) {
  std::string error;
  auto module = mvhost::open_module(format, plugin, error);
  if (!module || module->plugins().empty()) fail("cannot load " + plugin + ": " + error);
  return module;
}

std::unique_ptr<mvhost::HostedPlugin> create(mvhost::Module& module) {
  std::string error;
  auto plugin = module.create(module.plugins()[0].id, error);
  if (!plugin) fail("no instance: " + error);
  return plugin;
}

// A fresh instance's state with its pool text emptied and the legacy
// folder set: activation seeds the pool from that folder.
std::vector<std::uint8_t> state_with_folder(mvhost::HostedPlugin& plugin, const std::filesystem::path& folder) {
  const auto saved = plugin.save_state();
  if (!saved) fail("the fresh instance saved no state");
  std::string text(saved->begin(), saved->end());
  const std::string quoted_string = R"("(?:[^"\\]|\\.)*")";
  const std::u8string generic = folder.generic_u8string();
  const std::string folder_text(generic.begin(), generic.end());
  for (const auto& [key, value] : {std::pair{std::string("bufdir"), "\\\"" + folder_text + "\\\""},
                                   std::pair{std::string("flpool"), std::string("\\\"\\\"")}}) {
    const std::regex field("\"" + key + "\"\\s*:\\s*" + quoted_string);
    if (!std::regex_search(text, field)) fail("the state has no field " + key + ": " + text);
    text =
        std::regex_replace(text, field, "\"" + key + "\":\"" + value + "\"", std::regex_constants::format_first_only);
  }
  return {text.begin(), text.end()};
}

}  // namespace

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);  // lines end in "\n" alone, as the script reads them
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc != 4 || (std::string(argv[1]) != "clap" && std::string(argv[1]) != "vst3")) {
    std::fprintf(stderr, "usage: unload_probe clap|vst3 PLUGIN FOLDER\n");
    return 2;
  }
  const mvhost::Format format = std::string(argv[1]) == "clap" ? mvhost::Format::Clap : mvhost::Format::Vst3;
  const std::string plugin_path = argv[2];
  const std::filesystem::path folder = std::filesystem::absolute(argv[3]);
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "broken.wav", std::ios::binary) << "not audio at all";

  // 1. Nothing of ours outlives the instance: the library leaves.
  {
    auto module = load(format, plugin_path);
    create(*module).reset();
  }
  if (mvhost::plugin_image_resident()) fail("the library stayed after a plain load and unload");
  std::printf("plain unload: the library left\n");

  // 2. Freed while our message box is open.
  std::vector<std::uint8_t> state;
  {
    auto module = load(format, plugin_path);
    auto plugin = create(*module);
    state = state_with_folder(*plugin, folder);
    if (!plugin->load_state(state)) fail("the state was refused");
    if (!plugin->choose_layout(2) || !plugin->activate(48000, 512)) fail("activation failed");
    if (!wait_for([] { return find_message_box() != nullptr; })) fail("no message box about the file");
    std::printf("box open\n");
  }
  const HWND box = find_message_box();
  std::printf("freed with the box open: resident=%d\n", mvhost::plugin_image_resident() ? 1 : 0);
  if (!mvhost::plugin_image_resident()) fail("the library left while its thread shows the box");
  // The box's thread is found by its stack, not by its name; a sample taken
  // while it sits in the system (as Wine's server may report it) can miss it,
  // so it is sampled until seen.
  int box_threads = 0;
  wait_for([&box_threads] { return (box_threads = mvhost::plugin_thread_count()) >= 1; });
  std::printf("threads of the plug-in with the box open: %d\n", box_threads);
  if (box_threads < 1) fail("the thread showing the box was not counted");

  // 3. The user closes the box; the thread that showed it ends.
  PostMessageW(box, WM_CLOSE, 0, 0);
  if (!wait_for([box] { return !IsWindow(box); })) fail("the box did not close");
  std::printf("box closed\n");
  if (!wait_for([] { return mvhost::plugin_thread_count() == 0; }))
    fail("threads of the plug-in outlived the box: " + std::to_string(mvhost::plugin_thread_count()));
  std::printf("threads of the plug-in: 0\n");

  // 4. The host lives on and loads the library again.
  const mvhost::PluginImage before = mvhost::last_plugin_image();
  {
    auto module = load(format, plugin_path);
    auto plugin = create(*module);
    if (mvhost::last_plugin_image().begin != before.begin) fail("the reloaded library is not the resident one");
  }
  std::printf("loaded again: resident=%d\n", mvhost::plugin_image_resident() ? 1 : 0);
  return 0;
}
