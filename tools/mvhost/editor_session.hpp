#pragma once
// The editor session both systems' mvhost --editor run (editor_mode.hpp):
// the plug-in's window in a top-level window of ours, its edits printed, the
// commands answered. What differs per system sits behind the two interfaces
// below (editor_mode_posix.cpp, editor_mode_win32.cpp).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mvhost/editor_mode.hpp"

namespace mvhost {

// Our top-level window, the plug-in's window inside it.
class EditorHostWindow {
 public:
  virtual ~EditorHostWindow() = default;
  // What the plug-in takes as its parent (an X11 window or an HWND).
  virtual std::uintptr_t handle() const = 0;
  // Another window of ours, never shown: the parent offered to a second
  // view while the editor is open in ours.
  virtual std::uintptr_t other_parent() = 0;
  // Sized to the editor once it opened; "<child id> <width>x<height>" of the
  // plug-in's window as the system reports it.
  virtual std::string fit_to(std::uint32_t width, std::uint32_t height) = 0;
  // Hidden (unmapped) or shown again, done once it returns.
  virtual void set_mapped(bool mapped) = 0;
  // Puts our window into a frame window, as reparenting window managers do,
  // so the plug-in's window has one more ancestor; false where there is
  // none to be had (Windows).
  virtual bool frame() { return false; }
  // The frame hidden or shown, done once it returns; false without one.
  virtual bool set_frame_mapped(bool /*mapped*/) { return false; }
  // Handles our window's events; true when the user closed it.
  virtual bool pump() = 0;
  // RGB of the editor's pixels, rows top to bottom.
  virtual bool capture(int x, int y, std::uint32_t w, std::uint32_t h, std::vector<unsigned char>& rgb) = 0;
  // Which window has the keyboard focus: "plugin" (the plug-in's window),
  // "host" (our top-level window), "control" (our control beside the
  // plug-in, where there is one), "other" or "none".
  virtual std::string focus_owner() = 0;
  // Takes the pointer from the plug-in's window for a moment, as another
  // window does that captures it during a drag; false where that cannot be
  // done.
  virtual bool take_pointer() { return false; }
  // Windows: "owned N disabled D", the visible windows our top-level window
  // owns (the plug-in's dialogs) and whether it is disabled by them;
  // `close` asks them to close (as the user cancelling them).
  virtual std::string owned(bool /*close*/) { return "owned unsupported"; }
};

// Command lines from standard input.
class CommandInput {
 public:
  virtual ~CommandInput() = default;
  // The descriptor the UI loop may wake on (-1: none).
  virtual int wake_fd() const = 0;
  // The next complete line, without waiting; false when there is none.
  // `ended` turns true once the input closed.
  virtual bool next_line(std::string& line, bool& ended) = 0;
};

// The whole run: the instance created in `window`, the session, closing,
// destroying and unloading; prints "unloaded threads=N" at the end. 0 on
// success.
int run_editor_session(std::shared_ptr<Module> module, const std::string& plugin_id, const EditorRun& run,
                       EditorHostWindow& window, CommandInput* input);

}  // namespace mvhost
