// mvhost --editor on Windows: the plug-in's window as a child of a
// borderless top-level window of ours (its client area is the whole window,
// so points in it are the editor's), pixels read back in this process with
// glReadPixels (Wine does not composite a child's GL content into its
// parent, so no screen grab would show it).
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <GL/gl.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mvhost/editor_session.hpp"
#include "mvhost/plugin_image.hpp"

namespace mvhost {
namespace {

constexpr const wchar_t* kHostClass = L"MvhostEditorHost";
constexpr const wchar_t* kControlClass = L"MvhostControl";
// A strip of our own below the plug-in's window, where a click puts the
// keyboard on something of the host's.
constexpr int kControlHeight = 40;
bool close_requested = false;

bool held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// Keys that reach our window (the ones the plug-in hands on) are printed:
// "host key VK", with the modifiers as a host reading the keyboard state
// for its shortcuts sees them.
LRESULT CALLBACK host_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
    std::printf("host key %u%s%s%s\n", static_cast<unsigned>(wparam), held(VK_CONTROL) ? " ctrl" : "",
                held(VK_SHIFT) ? " shift" : "", held(VK_MENU) ? " alt" : "");
    return 0;
  }
  if (message == WM_CLOSE) {
    close_requested = true;
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// The strip takes the keyboard when clicked, as a host's own controls do,
// and prints the keys it gets: "control key VK".
LRESULT CALLBACK control_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_LBUTTONDOWN) {
    SetFocus(hwnd);
    return 0;
  }
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
    std::printf("control key %u\n", static_cast<unsigned>(wparam));
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

bool register_class(const wchar_t* name, WNDPROC procedure, int brush) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = procedure;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(brush));
  wc.lpszClassName = name;
  return RegisterClassExW(&wc) != 0;
}

class Win32HostWindow final : public EditorHostWindow {
 public:
  bool open(int width, int height) {
    if (!register_class(kHostClass, host_procedure, BLACK_BRUSH) ||
        !register_class(kControlClass, control_procedure, GRAY_BRUSH)) {
      return false;
    }
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    hwnd_ = CreateWindowExW(0, kHostClass, L"mvhost editor", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width,
                            height + kControlHeight, nullptr, nullptr, instance, nullptr);
    if (!hwnd_) return false;
    control_ = CreateWindowExW(0, kControlClass, L"", WS_CHILD | WS_VISIBLE, 0, height, width, kControlHeight, hwnd_,
                               nullptr, instance, nullptr);
    return control_ != nullptr;
  }

  ~Win32HostWindow() override {
    if (reader_) {
      wglMakeCurrent(nullptr, nullptr);
      wglDeleteContext(reader_);
    }
    if (hwnd_) DestroyWindow(hwnd_);
    if (other_) DestroyWindow(other_);
    UnregisterClassW(kHostClass, GetModuleHandleW(nullptr));
    UnregisterClassW(kControlClass, GetModuleHandleW(nullptr));
  }

  std::uintptr_t handle() const override { return reinterpret_cast<std::uintptr_t>(hwnd_); }

  std::uintptr_t other_parent() override {
    if (!other_) {
      other_ = CreateWindowExW(0, kHostClass, L"mvhost other", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 840, 700, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    return reinterpret_cast<std::uintptr_t>(other_);
  }

  std::string fit_to(std::uint32_t width, std::uint32_t height) override {
    SetWindowPos(hwnd_, nullptr, 0, 0, static_cast<int>(width), static_cast<int>(height) + kControlHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(control_, nullptr, 0, static_cast<int>(height), static_cast<int>(width), kControlHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    const HWND child = plugin_child();
    RECT r{};
    if (child) {
      GetClientRect(child, &r);
      note_class(child);
    }
    note_message_only_classes();
    char text[96];
    std::snprintf(text, sizeof(text), "%llu %ldx%ld",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(child)), r.right, r.bottom);
    return text;
  }

  void set_mapped(bool mapped) override { ShowWindow(hwnd_, mapped ? SW_SHOWNA : SW_HIDE); }

  bool pump() override { return close_requested; }

  // Through a context of ours on the child's device context (its pixel
  // format is the plug-in's). Wine draws a child's GL content in an X window
  // of its own, off screen, whose front buffer keeps nothing; Mesa's
  // software renderer keeps the back buffer after a swap, so the frame last
  // shown is read from there.
  bool capture(int x, int y, std::uint32_t w, std::uint32_t h, std::vector<unsigned char>& rgb) override {
    const HWND child = plugin_child();
    if (!child || w == 0 || h == 0) return false;
    RECT r{};
    GetClientRect(child, &r);
    HDC dc = GetDC(child);
    if (!dc) return false;
    if (!reader_) reader_ = wglCreateContext(dc);
    const HGLRC saved = wglGetCurrentContext();
    const HDC saved_dc = wglGetCurrentDC();
    bool ok = reader_ && wglMakeCurrent(dc, reader_);
    if (ok) {
      std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4);
      glReadBuffer(GL_BACK);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(x, static_cast<GLint>(r.bottom) - y - static_cast<GLint>(h), static_cast<GLsizei>(w),
                   static_cast<GLsizei>(h), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
      ok = glGetError() == GL_NO_ERROR;
      rgb.resize(static_cast<std::size_t>(w) * h * 3);
      for (std::uint32_t row = 0; row < h; ++row) {  // GL's rows run bottom to top
        const unsigned char* in = &rgba[static_cast<std::size_t>(h - 1 - row) * w * 4];
        unsigned char* out = &rgb[static_cast<std::size_t>(row) * w * 3];
        for (std::uint32_t col = 0; col < w; ++col) {
          out[col * 3 + 0] = in[col * 4 + 0];
          out[col * 3 + 1] = in[col * 4 + 1];
          out[col * 3 + 2] = in[col * 4 + 2];
        }
      }
    }
    wglMakeCurrent(saved_dc, saved);
    ReleaseDC(child, dc);
    return ok;
  }

  std::string focus_owner() override {
    const HWND focus = GetFocus();
    if (!focus) return "none";
    if (focus == hwnd_) return "host";
    if (focus == control_) return "control";
    const HWND child = plugin_child();
    return child && focus == child ? "plugin" : "other";
  }

  bool take_pointer() override {
    SetCapture(hwnd_);
    return ReleaseCapture() != 0;
  }

  std::string owned(bool close) override {
    struct Search {
      HWND owner;
      bool close;
      int count = 0;
    } search{hwnd_, close};
    EnumWindows(
        [](HWND w, LPARAM data) -> BOOL {
          auto* s = reinterpret_cast<Search*>(data);
          DWORD process = 0;
          GetWindowThreadProcessId(w, &process);
          if (process != GetCurrentProcessId() || GetWindow(w, GW_OWNER) != s->owner || !IsWindowVisible(w))
            return TRUE;
          ++s->count;
          if (s->close) PostMessageW(w, WM_CLOSE, 0, 0);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return "owned " + std::to_string(search.count) + " disabled " + (IsWindowEnabled(hwnd_) ? "0" : "1");
  }

  int plugin_classes_noted() const { return static_cast<int>(classes_.size()); }
  // How many classes of the plug-in's windows are still registered.
  int plugin_classes_registered() const {
    int count = 0;
    for (const PluginClass& c : classes_) {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof(wc);
      if (GetClassInfoExW(c.module, c.name.c_str(), &wc)) ++count;
    }
    return count;
  }

 private:
  // Our child that is not our control.
  HWND plugin_child() const {
    for (HWND c = GetWindow(hwnd_, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (c != control_) return c;
    return nullptr;
  }

  // The classes of the plug-in's windows, noted while it is loaded (no
  // class can be looked up by its module once it is gone).
  void note_class(HWND w) {
    wchar_t name[256] = {};
    if (!GetClassNameW(w, name, 256)) return;
    const auto module = reinterpret_cast<HINSTANCE>(GetClassLongPtrW(w, GCLP_HMODULE));
    for (const PluginClass& c : classes_)
      if (c.module == module && c.name == name) return;
    classes_.push_back({name, module});
  }
  // Its windows that only take messages (a timer of its own on our thread)
  // hang under no window of ours: found by their class's module.
  void note_message_only_classes() {
    const PluginImage image = last_plugin_image();
    for (HWND w = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); w;
         w = FindWindowExW(HWND_MESSAGE, w, nullptr, nullptr)) {
      DWORD process = 0;
      GetWindowThreadProcessId(w, &process);
      if (process == GetCurrentProcessId() && image.contains(GetClassLongPtrW(w, GCLP_HMODULE))) note_class(w);
    }
  }

  struct PluginClass {
    std::wstring name;
    HINSTANCE module;
  };
  HWND hwnd_ = nullptr;
  HWND control_ = nullptr;
  HWND other_ = nullptr;  // offered to a second view, once asked for
  HGLRC reader_ = nullptr;
  std::vector<PluginClass> classes_;
};

// Standard input's lines from a thread of ours: the UI loop waits for
// window messages, and a pipe cannot be waited on beside them. The thread
// is left blocked in its read when the run ends (the process exits).
class StdinLines final : public CommandInput {
 public:
  StdinLines() : shared_(std::make_shared<Shared>()) {
    std::thread([shared = shared_] {
      char buf[512];
      DWORD n = 0;
      const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
      while (ReadFile(in, buf, sizeof(buf), &n, nullptr) && n > 0) {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->pending.append(buf, n);
      }
      std::lock_guard<std::mutex> lock(shared->mutex);
      shared->ended = true;
    }).detach();
  }
  int wake_fd() const override { return -1; }
  bool next_line(std::string& line, bool& ended) override {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    const std::size_t eol = shared_->pending.find('\n');
    if (eol == std::string::npos) {
      ended = shared_->ended;
      return false;
    }
    line = shared_->pending.substr(0, eol);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    shared_->pending.erase(0, eol + 1);
    return true;
  }

 private:
  struct Shared {
    std::mutex mutex;
    std::string pending;
    bool ended = false;
  };
  std::shared_ptr<Shared> shared_;
};

}  // namespace

int run_editor(std::shared_ptr<Module> module, const std::string& plugin_id, const EditorRun& run) {
  // Lines end in "\n" alone, as the scripts reading them expect. Unbuffered,
  // the C runtime wrote a byte per system call, and a script polling the
  // file saw lines half written; buffered, the loop writes whole lines out
  // each time it waits (host_loop_win32.cpp).
  _setmode(_fileno(stdout), _O_BINARY);
  std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  Win32HostWindow window;
  if (!window.open(840, 700)) {
    std::fprintf(stderr, "mvhost: our window could not be created\n");
    return 1;
  }
  std::unique_ptr<StdinLines> input;
  if (run.commands) input = std::make_unique<StdinLines>();
  const int status = run_editor_session(std::move(module), plugin_id, run, window, input.get());
  // A class of the plug-in's may only outlive the library's last handle
  // while its image stays resident (it pins itself once a thread of its own
  // may outlive an instance): its procedure is then still there.
  std::printf("plugin window classes=%d\n", window.plugin_classes_noted());
  std::printf("unloaded classes=%d resident=%d\n", window.plugin_classes_registered(),
              plugin_image_resident() ? 1 : 0);
  // Everything is checked and printed, the plug-in unloaded. Under Wine an
  // ordinary exit then runs the system libraries' exit handlers (software
  // OpenGL's among them), and Wine's server kills a process (SIGKILL) that
  // has not ended soon after its last thread: on a loaded machine a clean
  // run then reported status 137. Ending here skips those handlers.
  std::fflush(nullptr);
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  return status;
}

}  // namespace mvhost
