/*
 * Hosts a plug-in's editor under X11: a top-level window of ours on the default screen takes the
 * plug-in's window as a child, and standard input is read line by line without blocking.
 * run_editor opens the window, hands it and the line reader to run_editor_session, and tears the
 * window down once that returns. Most window operations wait for the matching StructureNotify
 * event or call XSync, so the next command sees what the server has finished. The open display is
 * stored in gl_call_count().host_display for as long as the window lives.
 */
#include "mvhost/editor_session.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "mvhost/gl_call_count.hpp"

namespace mvhost {
namespace {

class X11HostWindow final : public EditorHostWindow {
 public:
  Display* dpy = nullptr;
  Window window = 0;
  Window frame_window = 0;  // around `window` once framed
  Window other_window = 0;  // offered to a second view, once asked for
  Atom delete_atom = 0;

  bool open(unsigned width, unsigned height) {
    dpy = XOpenDisplay(nullptr);
    if (!dpy) return false;
    // Cleared again in the destructor once the display is closed.
    gl_call_count().host_display.store(dpy);
    const int screen = DefaultScreen(dpy);
    window = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, width, height, 0,
                                 BlackPixel(dpy, screen), BlackPixel(dpy, screen));
    XStoreName(dpy, window, "mvhost editor");
    delete_atom = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(dpy, window, &delete_atom, 1);
    XSelectInput(dpy, window, StructureNotifyMask);
    XMapWindow(dpy, window);
    XEvent e;
    // Waits until the server has mapped the window, so the editor is embedded into a viewable
    // window; any other events read meanwhile are dropped.
    do {
      XNextEvent(dpy, &e);
    } while (e.type != MapNotify);
    return true;
  }

  ~X11HostWindow() override {
    if (dpy) {
      // Destroying our window also destroys its subwindows, the plug-in's among them; the frame
      // goes afterwards.
      XDestroyWindow(dpy, window);
      if (frame_window) XDestroyWindow(dpy, frame_window);
      if (other_window) XDestroyWindow(dpy, other_window);
      XCloseDisplay(dpy);
      gl_call_count().host_display.store(nullptr);
    }
  }

  // Unmaps (hides) or maps (shows) our top-level window, with the plug-in's
  // window inside it, as hosts do that keep a closed editor; returns once
  // the server has done it.
  void set_mapped(bool mapped) override { map(window, mapped); }

  // As a window manager frames a top-level window: a new window at the root
  // takes ours in. The server unmaps ours, reparents it and maps it again;
  // done once the frame shows.
  bool frame() override {
    if (frame_window) return false;
    XWindowAttributes a{};
    XGetWindowAttributes(dpy, window, &a);
    const int screen = DefaultScreen(dpy);
    frame_window = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, static_cast<unsigned>(a.width),
                                       static_cast<unsigned>(a.height), 0, BlackPixel(dpy, screen),
                                       BlackPixel(dpy, screen));
    XSelectInput(dpy, frame_window, StructureNotifyMask);
    XReparentWindow(dpy, window, frame_window, 0, 0);
    // Our window's own unmap, reparent and map (when it was mapped) go by
    // before the next command.
    const int last = a.map_state == IsUnmapped ? ReparentNotify : MapNotify;
    XEvent e;
    do {
      // XWindowEvent takes only our window's structure events and leaves the rest queued for pump.
      XWindowEvent(dpy, window, StructureNotifyMask, &e);
    } while (e.type != last);
    map(frame_window, true);
    return true;
  }

  bool set_frame_mapped(bool mapped) override {
    if (!frame_window) return false;
    map(frame_window, mapped);
    return true;
  }

  // True when the user closed the window.
  bool pump() override {
    bool closed = false;
    while (XPending(dpy) > 0) {
      XEvent e;
      XNextEvent(dpy, &e);
      // Every pending event is drained; only a WM_DELETE_WINDOW client message counts, and the
      // rest are discarded.
      if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == delete_atom) closed = true;
    }
    return closed;
  }

  std::uintptr_t handle() const override { return window; }

  std::uintptr_t other_parent() override {
    if (!other_window) {
      const int screen = DefaultScreen(dpy);
      other_window = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, 840, 700, 0, BlackPixel(dpy, screen),
                                         BlackPixel(dpy, screen));
      // Created unmapped; XSync makes sure the server has the window before its id is handed on as
      // a parent.
      XSync(dpy, False);
    }
    return other_window;
  }

  // Maps or unmaps `w` (selecting StructureNotifyMask) and waits until the
  // server has.
  void map(Window w, bool mapped) {
    if (mapped) {
      XMapWindow(dpy, w);
    } else {
      XUnmapWindow(dpy, w);
    }
    XEvent e;
    do {
      XWindowEvent(dpy, w, StructureNotifyMask, &e);
    } while (e.type != (mapped ? MapNotify : UnmapNotify));
  }

  std::string fit_to(std::uint32_t width, std::uint32_t height) override {
    XResizeWindow(dpy, window, width, height);
    // The sync makes the resize reach the server before the child is looked up and measured.
    XSync(dpy, False);
    const Window found = child();
    XWindowAttributes a{};
    if (found) XGetWindowAttributes(dpy, found, &a);
    // Gives "ID WxH" for the plug-in's window, or "0 0x0" when our window has no child.
    return std::to_string(found) + " " + std::to_string(a.width) + "x" + std::to_string(a.height);
  }

  std::string focus_owner() override {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    if (focus == None) return "none";
    if (focus == window) return "host";
    const Window plugin = child();
    return plugin && focus == plugin ? "plugin" : "other";
  }

  Window child() const {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    // XQueryTree lists children bottom to top in stacking order, so the last one is the topmost.
    if (XQueryTree(dpy, window, &root, &parent, &children, &count) && count > 0) found = children[count - 1];
    if (children) XFree(children);
    return found;
  }

  // RGB of the window's pixels (children included), rows top to bottom.
  bool capture(int x, int y, std::uint32_t w, std::uint32_t h, std::vector<unsigned char>& rgb) override {
    XSync(dpy, False);
    XImage* image = XGetImage(dpy, window, x, y, w, h, AllPlanes, ZPixmap);
    if (!image) return false;
    // Three bytes per pixel, rows top to bottom, w*h pixels in all.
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

// Standard input's lines, read as they arrive.
class StdinLines final : public CommandInput {
 public:
  // Lets the UI loop wake when standard input becomes readable.
  int wake_fd() const override { return STDIN_FILENO; }
  bool next_line(std::string& line, bool& ended) override {
    std::size_t eol = pending_.find('\n');
    // At most one read of up to 512 bytes per call, and only while no whole line is buffered; poll
    // with a zero timeout never blocks.
    if (eol == std::string::npos && !ended_) {
      pollfd p{STDIN_FILENO, POLLIN, 0};
      if (poll(&p, 1, 0) > 0) {
        char buf[512];
        const ssize_t n = read(STDIN_FILENO, buf, sizeof(buf));
        // End of input or a read error stops all further reads.
        if (n <= 0) {
          ended_ = true;
        } else {
          pending_.append(buf, static_cast<std::size_t>(n));
        }
      }
      eol = pending_.find('\n');
    }
    if (eol == std::string::npos) {
      // The end is reported only once no whole line is left, so lines already buffered are still
      // returned; a last line without "\n" is never returned.
      ended = ended_;
      return false;
    }
    line = pending_.substr(0, eol);
    pending_.erase(0, eol + 1);
    return true;
  }

 private:
  std::string pending_;
  bool ended_ = false;
};

}  // namespace

int plugin_thread_count() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* d = readdir(dir)) {
      // Skips "." and "..".
      if (d->d_name[0] == '.') continue;
      std::ifstream comm(std::string("/proc/self/task/") + d->d_name + "/comm");
      std::string name;
      std::getline(comm, name);
      // rfind from position 0 tests only whether the thread's name starts with "mv-".
      if (name.rfind("mv-", 0) == 0) ++count;
    }
    closedir(dir);
  }
  return count;
}

int run_editor(std::shared_ptr<Module> module, const std::string& plugin_id, const EditorRun& run) {
  // Line-buffered, so each answer line reaches a reading script as soon as it is printed.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  int status = 0;
  {
    X11HostWindow window;
    if (!window.open(840, 700)) {
      std::fprintf(stderr, "mvhost: no X display\n");
      return 1;
    }
    StdinLines input;
    // Null input when run.commands is false, so the session reads no commands.
    status = run_editor_session(std::move(module), plugin_id, run, window, run.commands ? &input : nullptr);
  }
  return status;
}

}  // namespace mvhost
