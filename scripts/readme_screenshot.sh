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
for tool in Xvfb xdotool "$build/tools/mvhost"; do
  command -v "$tool" >/dev/null 2>&1 || { echo "missing: $tool (apt-get install xvfb xdotool; build first)" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid="" host_pid=""
cleanup() {
  exec 7>&- 2>/dev/null || true
  [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
# A private home: no configuration, presets or update notice of the user's.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME" "$docs"

mkfifo "$work/in"
"$build/tools/mvhost" --format clap --plugin "$build/Morvane.clap" --editor --commands \
  <"$work/in" >"$work/out" 2>"$work/err" &
host_pid=$!
exec 7>"$work/in"
wait_for() {  # PATTERN
  for _ in $(seq 200); do grep -qE "$1" "$work/out" && return 0; sleep 0.05; done
  echo "mvhost did not answer $1" >&2
  cat "$work/out" "$work/err" >&2
  exit 1
}
wait_for "^opened "
sleep 1.5
echo "screenshot $docs/editor.png" >&7
wait_for "^screenshot $docs/editor.png$"
# The gear opens the Settings window.
xdotool mousemove --window "$(xdotool search --name "mvhost editor" | head -1)" 665 70 click 1
sleep 1
echo "screenshot $docs/editor_settings.png" >&7
wait_for "^screenshot $docs/editor_settings.png$"
echo quit >&7
exec 7>&-
wait "$host_pid"
host_pid=""
echo "wrote $docs/editor.png and $docs/editor_settings.png"
