#include "platform/x_map_watch_posix.hpp"

#include <algorithm>

#include "platform/x_error_trap_posix.hpp"

namespace morvane::platform {

void X11MapWatch::start(Display* display, Window window, int width, int height) {
  display_ = display;
  chain_ = {{window, false}};
  width_ = width;
  height_ = height;
  walk();
}

void X11MapWatch::stop() {
  if (!display_) return;
  {
    // Ancestors may be gone already (the host destroyed its window first).
    X11ErrorTrap trap(display_);
    for (std::size_t i = 1; i < chain_.size(); ++i) XSelectInput(display_, chain_[i].window, NoEventMask);
  }
  chain_.clear();
  display_ = nullptr;
}

// Each link's state is read after its events are selected: events already
// queued for it are older than that reading, and replaying them in order
// still ends at the server's last word.
void X11MapWatch::walk() {
  const std::vector<Link> before = chain_;
  const Window ours = chain_.front().window;
  std::vector<Link> chain;
  X11ErrorTrap trap(display_);
  for (Window w = ours; w;) {
    if (w != ours) XSelectInput(display_, w, StructureNotifyMask);
    XWindowAttributes attrs{};
    const bool known = XGetWindowAttributes(display_, w, &attrs) != 0;
    chain.push_back({w, known && attrs.map_state != IsUnmapped});
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!known || !XQueryTree(display_, w, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    w = parent == root ? 0 : parent;
  }
  for (std::size_t i = 1; i < before.size(); ++i) {
    const Window w = before[i].window;
    const bool kept = std::any_of(chain.begin(), chain.end(), [w](const Link& l) { return l.window == w; });
    if (!kept) XSelectInput(display_, w, NoEventMask);
  }
  chain_ = std::move(chain);
}

X11MapWatch::Link* X11MapWatch::link_of(Window window) {
  for (Link& l : chain_) {
    if (l.window == window) return &l;
  }
  return nullptr;
}

void X11MapWatch::take(const XEvent& event) {
  if (!display_) return;
  switch (event.type) {
    case MapNotify:
      if (Link* l = link_of(event.xmap.window)) l->mapped = true;
      break;
    case UnmapNotify:
      if (Link* l = link_of(event.xunmap.window)) l->mapped = false;
      break;
    case ReparentNotify:
      if (link_of(event.xreparent.window)) walk();
      break;
    case ConfigureNotify:
      if (event.xconfigure.window == chain_.front().window) {
        width_ = event.xconfigure.width;
        height_ = event.xconfigure.height;
      }
      break;
    case DestroyNotify:
      // Ours goes with any ancestor; the ancestors left stay in the chain
      // until stop takes back what was selected on them.
      if (Link* l = link_of(event.xdestroywindow.window)) {
        if (l == &chain_.front()) {
          l->mapped = false;
        } else {
          chain_.erase(chain_.begin() + (l - chain_.data()));
          chain_.front().mapped = false;
        }
      }
      break;
    default:
      break;
  }
}

bool X11MapWatch::viewable() const {
  if (chain_.empty() || width_ <= 0 || height_ <= 0) return false;
  return std::all_of(chain_.begin(), chain_.end(), [](const Link& l) { return l.mapped; });
}

}  // namespace morvane::platform
