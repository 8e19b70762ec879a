#!/usr/bin/env bash
# Makes the README's picture of the editor (docs/editor.png): the built
# plug-in's window under a virtual X server, through mvhost --editor.
#   editor_screenshot.sh [BUILD_DIR] [OUT_PNG]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$root/docs/editor.png}
for tool in Xvfb "$build/tools/mvhost"; do
  command -v "$tool" >/dev/null 2>&1 || { echo "missing: $tool (apt-get install xvfb; build first)" >&2; exit 1; }
done
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
mkdir -p "$(dirname "$out")"
"$build/tools/mvhost" --format clap --plugin "$build/Morvane.clap" --editor \
  --screenshot "$out" --after 1500 >"$work/out"
grep -q "^screenshot " "$work/out" || { cat "$work/out" >&2; exit 1; }
echo "wrote $out"
