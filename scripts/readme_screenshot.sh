#!/usr/bin/env bash
# Renders the README's pictures of the built plug-in's editor under a virtual
# X server, through mvhost --editor: docs/editor.png (the main panel) and
# docs/editor_settings.png (the Settings window open over it), and, when the
# Windows build is there (build-win), docs/editor_windows.png: the DLL's
# window under Wine, read back by the Windows mvhost. Run by hand after the
# editor's look changes (needs Xvfb and xdotool; build first).
#
#   scripts/readme_screenshot.sh [BUILD_DIR [WINDOWS_BUILD_DIR]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
build_win=${2:-$root/build-win}
docs=$root/docs
# The editor tests' session helpers: our own Xvfb, mvhost reading commands.
. "$root/tests/editor_x11/x11_harness.sh"
# A private home: no configuration, presets or update notice of the user's.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME" "$docs"

start_display
start_host "$build/tools/mvhost" "$build/Morvane.clap" clap
wait_opened 1 840 700
sleep 1.5
ask "screenshot $docs/editor.png" screenshot "$docs/editor.png" >/dev/null
click 665 70  # the gear opens the Settings window
sleep 1
ask "screenshot $docs/editor_settings.png" screenshot "$docs/editor_settings.png" >/dev/null
quit_host
echo "wrote $docs/editor.png and $docs/editor_settings.png"

if [ -f "$build_win/tools/mvhost.exe" ]; then
  # Wine's programs and its desktop process on our display; a home of its
  # own for the editor, as above.
  source "$root/scripts/windows_wine.sh"
  export MORVANE_USER_FOLDERS="$work/home-win"
  mkdir -p "$MORVANE_USER_FOLDERS"
  wineserver -k 2>/dev/null || true
  wine_start
  wine_mvhost() { /usr/lib/wine/wine64 "$build_win/tools/mvhost.exe" "$@"; }
  : >"$work/out"
  rm -f "$work/in"
  start_host wine_mvhost "$build_win/Morvane.clap" clap
  wait_count "^opened " 1
  sleep 1.5
  ask "screenshot $docs/editor_windows.png" screenshot "$docs/editor_windows.png" >/dev/null
  quit_host
  wine_stop
  echo "wrote $docs/editor_windows.png"
fi
