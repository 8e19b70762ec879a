#pragma once
// Whether our window can be seen, learnt from the X server's events instead
// of asked for on every frame: it is while it and every ancestor up to the
// root are mapped (a host unmapping its window, a window manager iconifying
// the top-level) and it is not zero-sized.
//
// StructureNotifyMask is selected on each ancestor from our own connection.
// X keeps one event mask per client and window, and that one is not
// exclusive: the host's own selections and events stay as they are. When an
// ancestor is reparented (a window manager framing the host's window) the
// chain is walked again; the selections are taken back on stop. UI thread
// only.
#include <X11/Xlib.h>

#include <vector>

namespace morvane::platform {

class X11MapWatch {
 public:
  // `window` is ours, already selecting StructureNotifyMask; `width` x
  // `height` its size as created.
  void start(Display* display, Window window, int width, int height);
  // Takes back what was selected on the ancestors.
  void stop();
  // Follows a map, unmap, reparent, resize or destruction of the chain;
  // every other event is left alone.
  void take(const XEvent& event);
  bool viewable() const;

 private:
  struct Link {
    Window window;
    bool mapped;
  };
  void walk();
  Link* link_of(Window window);

  Display* display_ = nullptr;
  std::vector<Link> chain_;  // our window first, the root's child last
  int width_ = 0;
  int height_ = 0;
};

}  // namespace morvane::platform
