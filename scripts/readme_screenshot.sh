#!/usr/bin/env bash
# Renders the editor of the built plug-in under a virtual X server into
# docs/editor.png, the README's picture. Run by hand after the editor's look
# changes (needs Xvfb; build first with scripts/build.sh).
#
#   scripts/readme_screenshot.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=$root/docs/editor.png
command -v Xvfb >/dev/null || { echo "Xvfb is missing (apt-get install xvfb)"; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }

mkdir -p "$(dirname "$out")"
DISPLAY=":$(head -1 "$work/display")" "$build/tools/mvhost" --format clap --plugin "$build/Morvane.clap" \
  --editor --screenshot "$out" --after 1500 >"$work/out"
grep -q "^screenshot .* failed" "$work/out" && { echo "the screenshot failed"; exit 1; }
echo "wrote $out"
