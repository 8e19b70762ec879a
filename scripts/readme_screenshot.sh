#!/usr/bin/env bash
# Renders the README's pictures of the built plug-in's editor under a virtual
# X server, through mvhost --editor: docs/editor.png (the main panel) and
# docs/editor_settings.png (the Settings window open over it). Run by hand
# after the editor's look changes (needs Xvfb and xdotool; build first).
#
#   scripts/readme_screenshot.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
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
