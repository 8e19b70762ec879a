#pragma once
// mvhost --editor: the plug-in's window in a top-level window of ours (X11;
// on Windows a Win32 window, the plug-in's own timer driving its frames),
// driven by our UI loop. Every edit the plug-in reports is printed, one
// line each:
//   opened <child window id> <width>x<height>
//   edit begin <param id> <name>
//   edit value <param id> <value> <name>
//   edit end <param id> <name>
//   closed
//   host key <virtual key>[ ctrl][ shift][ alt]   (Windows: a key the plug-in
//       handed on to our window, with the modifiers the keyboard state shows
//       when our window handles it)
//   control key <virtual key>   (Windows: a key typed into our control below
//       the plug-in's window, a strip that takes the keyboard when clicked)
// Commands on standard input (with --commands), one per line, each answered
// on standard output: close, open, scale S (the host's scale while open; ->
// "scaled <child window id> <width>x<height>", after the plug-in's
// "host resize W H" requests), owned [close] (Windows: -> "owned N disabled
// D", the visible windows ours owns and whether they disable it; close:
// each is asked to close), pixel X Y (-> "pixel X Y R G B"),
// screenshot FILE, areas R G B MIN_W MAX_W MIN_H MAX_H (-> "areas: X0 Y0 X1
// Y1, ...": the areas of that exact colour whose size is within the limits,
// left to right), set VALUE NAME (normalized; -> "set NAME ok"), get NAME
// (-> "get NAME VALUE" in the format's units), state (-> "state JSON" on one
// line), load FILE (the host loads that state of its own, as a project; ->
// "load ok" or "load failed" once the load returned), load-at-edit N FILE
// (VST3 only: the host's edit handlers take its model's lock; the N-th
// performEdit from now on first starts a thread of the host's that holds
// that lock while it loads FILE as load does, then waits for the lock, so
// its value reaches the host after the load; -> "load-at-edit armed" or
// "load-at-edit failed", then "load ok" or "load failed" once the load
// returned), values [ID] (-> "values ID=VALUE ...": the plug-in's value of
// every parameter, or of that one, in the format's units), hide / show (our top-level window unmapped / mapped again, as hosts
// that keep a closed editor do; -> "hidden" / "shown"), counts (-> "counts
// SWAPS gl MAKE_CURRENT_CALLS ticks TIMER_CALLS": the plug-in's GLX calls so
// far and its UI timer ticks), frames N (-> "frames done" once the plug-in's
// UI timers have fired N more times), dirty (-> "dirty N": how often the plug-in
// marked the project modified), ticktime (Windows: -> "ticktime N mean MS max
// MS": how long the plug-in's window timer messages took), focus (-> "focus
// plugin|host|control|other|none": who has the keyboard), take-pointer
// (Windows: our window captures the pointer and lets it go, as another
// window does during a drag; -> "pointer taken", elsewhere "pointer not
// taken"), view2 release|refused|takeover (VST3: a second view of the
// instance, as hosts make one while the editor is open: released
// unattached; attached to another window of ours, then removed and
// released; or attached in place of ours, which is removed and then
// released; -> "view2 HOW released|refused|attached|failed|unsupported",
// takeover's "attached" followed by "<child window id> <width>x<height>"), quit,
// destroy (the instance goes with its window still open, as some hosts do;
// the process then lives on with the module loaded until "quit" or the end
// of the input).
#include <memory>
#include <string>

#include "mvhost/hosted_plugin.hpp"

namespace mvhost {

struct EditorRun {
  EditorOptions options;
  std::string screenshot;      // written after `after_ms`, then the run ends
  int after_ms = -1;           // -1: run until quit (or the window closes)
  int close_reopen_ms = -1;    // close and reopen the editor once, at this time
  bool commands = false;       // read commands from standard input
  bool active = false;         // activated (stereo, 48 kHz) before the editor opens, as in a DAW
};

// 0 on success; prints its own errors.
int run_editor(std::shared_ptr<Module> module, const std::string& plugin_id, const EditorRun& run);

// Threads of the plug-in in this process: on Linux those named "mv-..."; on
// Windows every thread running code of its image, named or not (-1: not
// known).
int plugin_thread_count();

}  // namespace mvhost
