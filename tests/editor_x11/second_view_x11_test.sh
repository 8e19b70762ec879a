#!/usr/bin/env bash
# A second VST3 view of the instance while the editor is open, as hosts make
# one (to ask its size, or for a window they then refuse), through the built
# plug-in under a virtual X server, driven through mvhost --editor.
#
#   second_view_x11_test.sh MVHOST PLUGIN
#
# In turn: a second view released unattached; one attached to another
# window (refused while ours is open), then removed and released; one
# attached in place of ours, ours removed before and released after. After
# each, the open editor still draws (the window shows more than one colour)
# and a click on the power button reaches the host as a gesture and changes
# the button.
# Exits 77 (skipped) when Xvfb, xdotool or python3 is missing.
set -euo pipefail

POWER_X=272 POWER_Y=47   # inside the power button
POWER_PARAM="On/Off"

mvhost=$1 plugin=$2
. "$(dirname "$0")/x11_harness.sh"
require_tools python3
start_display
start_host "$mvhost" "$plugin" vst3
wait_opened 1 840 700

# How many colours the window shows (its screenshot's distinct pixels).
colours() {
  local shot="$work/colours.png"
  [ "$(ask "screenshot " screenshot "$shot")" = "screenshot $shot" ] || fail "no screenshot"
  python3 - "$shot" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, idat, width = 8, b"", 0
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    if kind == b"IHDR":
        width = struct.unpack(">I", data[pos + 8:pos + 12])[0]
    elif kind == b"IDAT":
        idat += data[pos + 8:pos + 8 + length]
    pos += 12 + length
raw = zlib.decompress(idat)
stride = width * 3 + 1  # each row unfiltered: a zero, then its pixels
print(len({raw[r + 1 + i:r + 4 + i] for r in range(0, len(raw), stride) for i in range(0, width * 3, 3)}))
PY
}

# After WHAT: the editor draws, and the power click is the host's Nth gesture
# and shows.
editor_lives() {
  local what=$1 n=$2 before shown
  frames
  shown=$(colours)
  [ "$shown" -gt 1 ] || fail "after $what the window shows $shown colour(s)"
  before=$(pixel $POWER_X $POWER_Y)
  click $POWER_X $POWER_Y
  wait_count "^edit end [0-9]+ $POWER_PARAM\$" "$n"
  wait_pixel $POWER_X $POWER_Y not "$before" "after $what the power button did not change"
}

editor_lives "opening" 1
# HOW, and the answer mvhost prints for it.
rows=(
  "release|view2 release released"
  "refused|view2 refused refused"
  "takeover|view2 takeover attached [0-9]+ 840x700"
)
n=1
for row in "${rows[@]}"; do
  how=${row%%|*} want=${row#*|}
  answer=$(ask "view2 " view2 "$how")
  [[ $answer =~ ^$want$ ]] || fail "view2 $how answered: $answer"
  n=$((n + 1))
  editor_lives "view2 $how" "$n"
done
[ "$(grep -cE "^edit begin [0-9]+ $POWER_PARAM\$" "$work/out")" = "$n" ] || fail "a click made more than one gesture"

quit_host
echo "PASS: second_view_x11"
