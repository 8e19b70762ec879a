#!/usr/bin/env bash
# The editor window of the built plug-in while the host keeps it unmapped,
# as hosts do that hide a closed editor instead of destroying it: under a
# virtual X server, mvhost --editor unmaps and maps its own top-level window.
#
#   hidden_x11_test.sh MVHOST PLUGIN FORMAT      FORMAT: clap | vst3
#
# Checks: while hidden, the plug-in's UI timer keeps ticking but no frame is
# shown and no GL context is made current; a drag held on Density when the
# window goes is ended at once (edit end), and its button's release, lost to
# the hidden window, changes nothing later; shown again, frames resume at
# once with the editor's state (the hints switch) as it was.
set -euo pipefail

# ---- What the editor shows where (window points) ----
TRACK_LEFT=58 TRACK_Y=158   # the Density row's track
HINTS_X=716 HINTS_Y=644     # the preset bar's hints switch (editor state)

mvhost=$1 plugin=$2 format=$3
. "$(dirname "$0")/x11_harness.sh"
start_display
start_host "$mvhost" "$plugin" "$format"
wait_opened 1 840 700

# "counts SWAPS gl CALLS ticks TICKS" as three numbers.
counts() { ask "counts " counts | cut -d' ' -f2,4,6; }
# Waits until the plug-in's UI timer has ticked N more times.
wait_ticks() {
  local from now end=$((SECONDS + wait_seconds))
  read -r _ _ from < <(counts)
  while [ $SECONDS -lt $end ]; do
    read -r _ _ now < <(counts)
    [ "$now" -ge $((from + $1)) ] && return 0
  done
  fail "the UI timer stopped ticking"
}
# Waits until the window has shown N more frames than SWAPS.
wait_frames_after() {
  local now end=$((SECONDS + wait_seconds))
  while [ $SECONDS -lt $end ]; do
    read -r now _ _ < <(counts)
    [ "$now" -ge $(($1 + $2)) ] && return 0
  done
  fail "no frames after $1"
}

# 1. Drawing while shown; the hints switch changed (the editor's own state).
wait_frames_after 0 3
hints_before=$(pixel $HINTS_X $HINTS_Y)
click $HINTS_X $HINTS_Y
# Long enough for the switch's slide (a twelfth of a second) to end.
read -r swaps _ _ < <(counts)
wait_frames_after "$swaps" 12
hints=$(pixel $HINTS_X $HINTS_Y)
[ "$hints" != "$hints_before" ] || fail "the hints switch did not change"

# 2. A drag on Density held while the window goes.
x_input mousemove --window "$host_window" $((TRACK_LEFT + 20)) $TRACK_Y mousedown 1
read -r swaps _ _ < <(counts)
wait_frames_after "$swaps" 2
for dx in 30 40 50; do
  x_input mousemove --window "$host_window" $((TRACK_LEFT + dx)) $TRACK_Y
  read -r swaps _ _ < <(counts)
  wait_frames_after "$swaps" 1
done
wait_count "^edit begin [0-9]+ Density\$" 1
ask "hidden" hide >/dev/null
wait_count "^edit end [0-9]+ Density\$" 1
density=$(ask "get Density" get Density)

# 3. Hidden: the timer ticks on, nothing is drawn, no GL context is made current.
wait_ticks 2  # what was under way when the window went
read -r swaps calls _ < <(counts)
wait_ticks 30
read -r swaps_hidden calls_hidden _ < <(counts)
[ "$swaps_hidden" = "$swaps" ] || fail "$((swaps_hidden - swaps)) frames were shown while hidden"
[ "$calls_hidden" = "$calls" ] || fail "$((calls_hidden - calls)) GL contexts were made current while hidden"
x_input mouseup 1

# 4. Shown again: frames at once, the state as it was, the drag over.
ask "shown" show >/dev/null
wait_frames_after "$swaps" 3
[ "$(pixel $HINTS_X $HINTS_Y)" = "$hints" ] || fail "the hints state was lost while hidden"
[ "$(ask "get Density" get Density)" = "$density" ] || fail "Density moved after the window came back"
[ "$(grep -cE "^edit begin [0-9]+ Density\$" "$work/out")" = 1 ] || fail "the drag went on after the window came back"

quit_host
echo "PASS: hidden_x11 $format"
