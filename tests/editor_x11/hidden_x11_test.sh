#!/usr/bin/env bash
# The editor window of the built plug-in while the host keeps it unmapped,
# as hosts do that hide a closed editor instead of destroying it: under a
# virtual X server, mvhost --editor unmaps and maps its own top-level window.
#
#   hidden_x11_test.sh MVHOST PLUGIN FORMAT      FORMAT: clap | vst3
#
# Checks: while hidden, the plug-in's UI timer keeps ticking but no frame is
# shown, no GL context is made current and the X server is not asked
# anything (the window learns that it is hidden or shown from events); a
# drag held on Density when the window goes is ended at once (edit end), and
# its button's release, lost to the hidden window, changes nothing later;
# shown again, frames resume at once with the editor's state (the hints
# switch) as it was. The same for ancestors further up, as a window manager
# makes them: our window framed (the plug-in's window learns of its new
# ancestor), the frame hidden, and both unmapped as an iconified window is
# (mapped again frame first: nothing shows until the window is mapped too).
set -euo pipefail

# ---- What the editor shows where (window points) ----
TRACK_LEFT=58 TRACK_Y=158   # the Density row's track
HINTS_X=716 HINTS_Y=644     # the preset bar's hints switch (editor state)

mvhost=$1 plugin=$2 format=$3
. "$(dirname "$0")/x11_harness.sh"
start_display
start_host "$mvhost" "$plugin" "$format"
wait_opened 1 840 700

# "counts SWAPS gl CALLS ticks TICKS xreplies ROUND_TRIPS" as four numbers.
counts() { ask "counts " counts | cut -d' ' -f2,4,6,8; }
# Waits until the plug-in's UI timer has ticked N more times.
wait_ticks() {
  local from now end=$((SECONDS + wait_seconds))
  read -r _ _ from _ < <(counts)
  while [ $SECONDS -lt $end ]; do
    read -r _ _ now _ < <(counts)
    [ "$now" -ge $((from + $1)) ] && return 0
  done
  fail "the UI timer stopped ticking"
}
# Waits until the window has shown N more frames than SWAPS.
wait_frames_after() {
  local now end=$((SECONDS + wait_seconds))
  while [ $SECONDS -lt $end ]; do
    read -r now _ _ _ < <(counts)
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

# While hidden (WHAT): the timer ticks on, nothing is drawn, no GL context
# is made current, no round trip to the X server is made.
stays_hidden() {
  local swaps calls replies now_swaps now_calls now_replies
  wait_ticks 2  # what was under way when the window went
  read -r swaps calls _ replies < <(counts)
  wait_ticks 30
  read -r now_swaps now_calls _ now_replies < <(counts)
  [ "$now_swaps" = "$swaps" ] || fail "$((now_swaps - swaps)) frames were shown while $1"
  [ "$now_calls" = "$calls" ] || fail "$((now_calls - calls)) GL contexts were made current while $1"
  [ "$now_replies" = "$replies" ] || fail "$((now_replies - replies)) X round trips were made while $1"
}
# Once shown again (WHAT): every tick draws. The host saw its window mapped
# before it answered; the plug-in's connection gets the event at the same
# moment, so at most the tick running then can have missed it.
draws_at_once() {
  local swaps ticks now_swaps now_ticks
  read -r swaps _ ticks _ < <(counts)
  wait_ticks 10
  read -r now_swaps _ now_ticks _ < <(counts)
  [ $((now_swaps - swaps)) -ge $((now_ticks - ticks - 1)) ] ||
    fail "$((now_swaps - swaps)) frames in $((now_ticks - ticks)) ticks once $1"
}

# 3. Hidden by the host.
stays_hidden "the host's window was unmapped"
read -r swaps _ _ _ < <(counts)
x_input mouseup 1

# 4. Shown again: frames at once, the state as it was, the drag over.
ask "shown" show >/dev/null
draws_at_once "the host's window was mapped again"
wait_frames_after "$swaps" 3
[ "$(pixel $HINTS_X $HINTS_Y)" = "$hints" ] || fail "the hints state was lost while hidden"
[ "$(ask "get Density" get Density)" = "$density" ] || fail "Density moved after the window came back"
[ "$(grep -cE "^edit begin [0-9]+ Density\$" "$work/out")" = 1 ] || fail "the drag went on after the window came back"

# 5. Framed as by a window manager: the plug-in's window draws on inside its
# new ancestor, and a hidden frame hides it as the host's window did.
ask "framed" frame >/dev/null
read -r swaps _ _ _ < <(counts)
wait_frames_after "$swaps" 3
ask "hidden" hide frame >/dev/null
stays_hidden "the frame was unmapped"
ask "shown" show frame >/dev/null
draws_at_once "the frame was mapped again"

# 6. Iconified as ICCCM window managers do it: the client window and its
# frame unmapped; the frame mapped first shows nothing, the window too does.
ask "hidden" hide >/dev/null
ask "hidden" hide frame >/dev/null
stays_hidden "iconified"
ask "shown" show frame >/dev/null
stays_hidden "its frame was mapped again, the window not yet"
ask "shown" show >/dev/null
draws_at_once "the window was mapped again too"
[ "$(pixel $HINTS_X $HINTS_Y)" = "$hints" ] || fail "the hints state was lost while iconified"

quit_host
echo "PASS: hidden_x11 $format"
