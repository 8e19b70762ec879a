#include "mvhost/editor_mode.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include <stb/stb_image_write.h>

#include "mvhost/gl_call_count.hpp"

namespace mvhost {
namespace {

using Clock = std::chrono::steady_clock;

struct HostWindow {
  Display* dpy = nullptr;
  Window window = 0;
  Atom delete_atom = 0;

  bool open(unsigned width, unsigned height) {
    dpy = XOpenDisplay(nullptr);
    if (!dpy) return false;
    const int screen = DefaultScreen(dpy);
    window = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, width, height, 0,
                                 BlackPixel(dpy, screen), BlackPixel(dpy, screen));
    XStoreName(dpy, window, "mvhost editor");
    delete_atom = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(dpy, window, &delete_atom, 1);
    XSelectInput(dpy, window, StructureNotifyMask);
    XMapWindow(dpy, window);
    XEvent e;
    do {
      XNextEvent(dpy, &e);
    } while (e.type != MapNotify);
    return true;
  }

  ~HostWindow() {
    if (dpy) {
      XDestroyWindow(dpy, window);
      XCloseDisplay(dpy);
    }
  }

  // Unmaps (hides) or maps (shows) our top-level window, with the plug-in's
  // window inside it, as hosts do that keep a closed editor; returns once
  // the server has done it.
  void set_mapped(bool mapped) {
    if (mapped) {
      XMapWindow(dpy, window);
    } else {
      XUnmapWindow(dpy, window);
    }
    XEvent e;
    do {
      XWindowEvent(dpy, window, StructureNotifyMask, &e);
    } while (e.type != (mapped ? MapNotify : UnmapNotify));
  }

  // True when the user closed the window.
  bool pump() {
    bool closed = false;
    while (XPending(dpy) > 0) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == delete_atom) closed = true;
    }
    return closed;
  }

  Window child() const {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(dpy, window, &root, &parent, &children, &count) && count > 0) found = children[count - 1];
    if (children) XFree(children);
    return found;
  }

  // RGB of the window's pixels (children included), rows top to bottom.
  bool capture(int x, int y, unsigned w, unsigned h, std::vector<unsigned char>& rgb) {
    XSync(dpy, False);
    XImage* image = XGetImage(dpy, window, x, y, w, h, AllPlanes, ZPixmap);
    if (!image) return false;
    rgb.resize(static_cast<std::size_t>(w) * h * 3);
    auto channel = [](unsigned long pixel, unsigned long mask) -> unsigned char {
      if (!mask) return 0;
      int shift = 0;
      while (!((mask >> shift) & 1)) ++shift;
      const unsigned long v = (pixel & mask) >> shift;
      const unsigned long max = mask >> shift;
      return static_cast<unsigned char>(v * 255 / max);
    };
    for (unsigned row = 0; row < h; ++row) {
      for (unsigned col = 0; col < w; ++col) {
        const unsigned long p = XGetPixel(image, static_cast<int>(col), static_cast<int>(row));
        unsigned char* out = &rgb[(static_cast<std::size_t>(row) * w + col) * 3];
        out[0] = channel(p, image->red_mask);
        out[1] = channel(p, image->green_mask);
        out[2] = channel(p, image->blue_mask);
      }
    }
    XDestroyImage(image);
    return true;
  }
};

std::string fmt_value(double v) {
  char buf[64];
  std::snprintf(buf, sizeof(buf), "%.6g", v);
  return buf;
}

class EditorSession {
 public:
  EditorSession(HostedPlugin& plugin, HostWindow& window, const EditorRun& run)
      : plugin_(plugin), window_(window), run_(run) {
    for (const HostParam& p : plugin.params()) names_[p.id] = p.name;
    plugin_.on_edit([this](const EditReport& e) {
      const std::string& name = names_[e.id];
      switch (e.kind) {
        case EditReport::Kind::Begin: std::printf("edit begin %u %s\n", e.id, name.c_str()); break;
        case EditReport::Kind::Value:
          std::printf("edit value %u %s %s\n", e.id, fmt_value(e.value).c_str(), name.c_str());
          break;
        case EditReport::Kind::End: std::printf("edit end %u %s\n", e.id, name.c_str()); break;
      }
    });
  }

  bool open() {
    std::string error;
    if (!plugin_.open_editor(window_.window, run_.options, width_, height_, error)) {
      std::printf("open failed: %s\n", error.c_str());
      return false;
    }
    XResizeWindow(window_.dpy, window_.window, width_, height_);
    XSync(window_.dpy, False);
    const Window child = window_.child();
    XWindowAttributes a{};
    if (child) XGetWindowAttributes(window_.dpy, child, &a);
    std::printf("opened %lu %dx%d\n", static_cast<unsigned long>(child), a.width, a.height);
    open_ = true;
    return true;
  }

  void close() {
    plugin_.close_editor();
    open_ = false;
    std::printf("closed\n");
  }

  bool screenshot(const std::string& path) {
    std::vector<unsigned char> rgb;
    if (!window_.capture(0, 0, width_, height_, rgb)) return false;
    return stbi_write_png(path.c_str(), static_cast<int>(width_), static_cast<int>(height_), 3, rgb.data(),
                          static_cast<int>(width_) * 3) != 0;
  }

  // False to end the session.
  bool command(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "quit") return false;
    if (word == "destroy") {
      destroy_open_ = open_;
      return false;
    }
    if (word == "close") {
      if (open_) close();
    } else if (word == "open") {
      if (!open_) open();
    } else if (word == "hide" || word == "show") {
      window_.set_mapped(word == "show");
      std::printf(word == "show" ? "shown\n" : "hidden\n");
    } else if (word == "dirty") {
      std::printf("dirty %d\n", plugin_.dirty_marks());
    } else if (word == "counts") {
      const GlCallCount& gl = gl_call_count();
      std::printf("counts %llu gl %llu ticks %llu\n", static_cast<unsigned long long>(gl.swaps.load()),
                  static_cast<unsigned long long>(gl.make_current.load()),
                  static_cast<unsigned long long>(plugin_.ui_timer_calls()));
    } else if (word == "pixel") {
      int x = 0, y = 0;
      in >> x >> y;
      std::vector<unsigned char> rgb;
      if (window_.capture(x, y, 1, 1, rgb)) {
        std::printf("pixel %d %d %d %d %d\n", x, y, rgb[0], rgb[1], rgb[2]);
      } else {
        std::printf("pixel %d %d failed\n", x, y);
      }
    } else if (word == "set" || word == "get") {
      // A parameter by its name as hosts show it (the rest of the line;
      // for set, the normalized value comes first).
      double value = 0.0;
      if (word == "set") in >> value;
      std::string name;
      std::getline(in >> std::ws, name);
      const auto id = id_of(name);
      if (!id) {
        std::printf("%s %s unknown\n", word.c_str(), name.c_str());
      } else if (word == "set") {
        std::printf(plugin_.set_param_now(*id, value) ? "set %s ok\n" : "set %s failed\n", name.c_str());
      } else if (const auto v = plugin_.param_value(*id)) {
        std::printf("get %s %s\n", name.c_str(), fmt_value(*v).c_str());
      } else {
        std::printf("get %s failed\n", name.c_str());
      }
    } else if (word == "state") {
      // The state the host would store, on one line.
      if (auto bytes = plugin_.save_state()) {
        std::string text(bytes->begin(), bytes->end());
        for (char& c : text)
          if (c == '\n' || c == '\r') c = ' ';
        std::printf("state %s\n", text.c_str());
      } else {
        std::printf("state failed\n");
      }
    } else if (word == "frames") {
      // Answers "frames done" once the plug-in's UI timers have fired N
      // more times: the editor has drawn what the input so far asked for.
      std::uint64_t n = 1;
      in >> n;
      frames_due_.push_back(plugin_.ui_ticks() + n);
    } else if (word == "screenshot") {
      std::string path;
      in >> path;
      std::printf(screenshot(path) ? "screenshot %s\n" : "screenshot %s failed\n", path.c_str());
    } else if (!word.empty()) {
      std::printf("unknown command %s\n", word.c_str());
    }
    return true;
  }

  int loop() {
    const auto start = Clock::now();
    bool reopened = false;
    std::string pending;
    for (;;) {
      plugin_.run_ui_loop(5, run_.commands ? STDIN_FILENO : -1);
      while (!frames_due_.empty() && plugin_.ui_ticks() >= frames_due_.front()) {
        frames_due_.pop_front();
        std::printf("frames done\n");
      }
      if (window_.pump()) return 0;
      const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      if (run_.close_reopen_ms >= 0 && !reopened && elapsed >= run_.close_reopen_ms) {
        reopened = true;
        if (open_) close();
        if (!open()) return 1;
      }
      if (run_.after_ms >= 0 && elapsed >= run_.after_ms) {
        if (!run_.screenshot.empty()) {
          if (!screenshot(run_.screenshot)) {
            std::printf("screenshot %s failed\n", run_.screenshot.c_str());
            return 1;
          }
          std::printf("screenshot %s\n", run_.screenshot.c_str());
        }
        return 0;
      }
      if (run_.commands) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (poll(&p, 1, 0) > 0) {
          char buf[512];
          const ssize_t n = read(STDIN_FILENO, buf, sizeof(buf));
          if (n <= 0) return 0;  // input ended
          pending.append(buf, static_cast<std::size_t>(n));
          std::size_t eol;
          while ((eol = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            if (!command(line)) return 0;
          }
        }
      }
    }
  }

  bool is_open() const { return open_; }
  bool destroy_open() const { return destroy_open_; }

  std::optional<std::uint32_t> id_of(const std::string& name) const {
    for (const auto& [id, n] : names_)
      if (n == name) return id;
    return std::nullopt;
  }

 private:
  HostedPlugin& plugin_;
  HostWindow& window_;
  const EditorRun& run_;
  std::map<std::uint32_t, std::string> names_;
  std::uint32_t width_ = 840, height_ = 700;
  bool open_ = false;
  bool destroy_open_ = false;
  std::deque<std::uint64_t> frames_due_;  // timer counts that "frames" waits for
};

}  // namespace

int plugin_thread_count() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* d = readdir(dir)) {
      if (d->d_name[0] == '.') continue;
      std::ifstream comm(std::string("/proc/self/task/") + d->d_name + "/comm");
      std::string name;
      std::getline(comm, name);
      if (name.rfind("mv-", 0) == 0) ++count;
    }
    closedir(dir);
  }
  return count;
}

int run_editor(std::shared_ptr<Module> module, const std::string& plugin_id, const EditorRun& run) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  int status = 0;
  {
    HostWindow window;
    if (!window.open(840, 700)) {
      std::fprintf(stderr, "mvhost: no X display\n");
      return 1;
    }
    std::string error;
    auto plugin = module->create(plugin_id, error);
    if (!plugin) {
      std::fprintf(stderr, "mvhost: %s\n", error.c_str());
      return 1;
    }
    {
      EditorSession session(*plugin, window, run);
      if (!session.open()) return 1;
      status = session.loop();
      if (session.destroy_open()) {
        plugin->keep_editor_open_until_destroyed();
        std::printf("destroying with the editor open\n");
      } else if (session.is_open()) {
        session.close();
      }
    }
    plugin.reset();
    std::printf("destroyed\n");
  }
  module.reset();
  std::printf("unloaded threads=%d\n", plugin_thread_count());
  return status;
}

}  // namespace mvhost
