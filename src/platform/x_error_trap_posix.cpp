/*
 * Traps form a stack linked through outer_, and the outermost trap installs the handler and
 * restores the earlier one when it ends. An error goes to the innermost trap on its display, which
 * keeps only the first code; errors from other displays go to the earlier handler.
 */
#include "platform/x_error_trap_posix.hpp"

namespace morvane::platform {
namespace {

X11ErrorTrap* innermost = nullptr;
XErrorHandler handler_before = nullptr;

}  // namespace

int trap_x11_error(Display* display, XErrorEvent* event) {
  for (X11ErrorTrap* t = innermost; t; t = t->outer_) {
    if (t->display_ == display) {
      if (t->error_ == 0) t->error_ = event->error_code;
      return 0;
    }
  }
  return handler_before ? handler_before(display, event) : 0;
}

X11ErrorTrap::X11ErrorTrap(Display* display) : display_(display), outer_(innermost) {
  if (!outer_) handler_before = XSetErrorHandler(trap_x11_error);
  innermost = this;
}

X11ErrorTrap::~X11ErrorTrap() {
  // Synced first, so errors from this trap's requests arrive while it is still on the stack.
  if (display_) XSync(display_, False);
  innermost = outer_;
  if (!outer_) XSetErrorHandler(handler_before);
}

bool X11ErrorTrap::failed() {
  if (display_) XSync(display_, False);
  return error_ != 0;
}

}  // namespace morvane::platform
