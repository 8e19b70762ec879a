#!/usr/bin/env bash
# The Windows DLL's editor window under Wine, on the X display the Windows
# test run started (scripts/test_windows.sh), through the Windows mvhost
# --editor and xdotool: the same session helpers as the Linux window tests.
#
#   editor_wine_test.sh WINE MVHOST PLUGIN FORMAT VARIANT [REFERENCE_PNG]
#   FORMAT: clap | vst3     VARIANT: plain | gl21 | destroy-open | scaled
#
# Checks: the window opens at 840x700 and draws the panel (its screenshot,
# read back in the process, compared with REFERENCE_PNG, the Linux editor's,
# allowing for anti-aliasing); a click on the power button reaches the host
# as begin / 0 / end and turns it off; a drag on Density as begin, values,
# end, and one whose pointer another window captures ends where it was; a
# value typed into its field, a key the field does not take handed on to
# the host's window; a click into the host's control while typing ends the
# edit and leaves the keyboard there; after a click into the editor, Ctrl+S
# reaches the host's window with Ctrl held and Escape closes a popup (no
# onKeyDown needed); the hints state survives closing and reopening; the
# library unloads with no window class of ours left (unless it stayed
# resident), also when the instance is destroyed with its window open. gl21: 3.3 core is refused
# and the 2.1 fallback draws. scaled: opened at 1.25, then set to 1.5 while
# open (1260x1050, the host asked to resize). Exits 77 (skipped) without a
# display, Xvfb or xdotool.
set -euo pipefail

# ---- What the editor shows where (window points), as on Linux ----
POWER_X=272 POWER_Y=47 POWER_PARAM="On/Off" POWER_OFF_VALUE=0 POWER_OFF_RGB="28 28 31"
HINTS_X=716 HINTS_Y=644
TRACK_LEFT=58 TRACK_WIDTH=160 TRACK_Y=158   # the Density row's track
READOUT_X=243                               # its value readout
CURVE_X=310 CURVE_Y=274                     # the Attack row's curve picker
CELL7_X=375 CELL7_Y=361                     # curve 7 in its popup
EMPTY_X=450 EMPTY_Y=600                     # the background, nothing to click
WIDTH=840 HEIGHT=700
CONTROL_X=100 CONTROL_Y=$((HEIGHT + 20))    # mvhost's control below the editor

wine=$1 mvhost_exe=$2 plugin=$3 format=$4 variant=$5 reference=${6:-}
if [ -z "${DISPLAY:-}" ]; then
  echo "SKIPPED: no X display for Wine (scripts/test_windows.sh starts one)"
  exit 77
fi
. "$(dirname "$0")/../editor_x11/x11_harness.sh"
here=$(cd "$(dirname "$0")" && pwd)
# A private home is Wine's prefix; the editor keeps no state of its own there.
# exec: the background job is then Wine's process itself, so `host_pid` names
# the process the harness ends after a failure and whose window we click (a
# job that only waited for Wine left it running, its window open, and the next
# test clicked that window).
wine_mvhost() { exec "$wine" "$mvhost_exe" "$@"; }
case "$variant" in
  plain | destroy-open | scaled) ;;
  gl21) export MESA_GL_VERSION_OVERRIDE=2.1 ;;  # 3.3 core is refused: the 2.1 fallback
  *) fail "unknown variant $variant" ;;
esac

# scaled: the host's scale (CLAP set_scale, VST3's content scale) sizes the
# window and its drawing, given before opening and again while open: the
# power button answers where the scale puts it.
if [ "$variant" = scaled ]; then
  start_host wine_mvhost "$plugin" "$format" --scale 1.25
  wait_count "^opened " 1
  read -r _ _ size < <(grep -E "^opened " "$work/out" | tail -1)
  [ "$size" = "1050x875" ] || fail "the editor opened at $size at scale 1.25"
  frames 20
  find_host_window
  click $((POWER_X * 5 / 4)) $((POWER_Y * 5 / 4))
  wait_count "^edit end [0-9]+ $POWER_PARAM\$" 1
  # While open, the host sets another scale (VST3 allows it at any time).
  scale_while_open $POWER_X $POWER_Y "$POWER_OFF_RGB" "$POWER_PARAM" 2
  quit_host
  unloaded_cleanly
  echo "PASS: $format (scaled) under Wine"
  exit 0
fi

start_host wine_mvhost "$plugin" "$format"

# 1. Opens at 840 x 700 in our window; the panel is drawn.
wait_count "^opened " 1
read -r _ _ size < <(grep -E "^opened " "$work/out" | tail -1)
[ "$size" = "${WIDTH}x${HEIGHT}" ] || fail "the editor opened at $size"
frames 20
shot="$work/editor_wine.png"
ask "screenshot " screenshot "$shot" | grep -qv failed || fail "no screenshot"
if [ -n "$reference" ] && [ -f "$reference" ]; then
  python3 "$here/compare_screenshots.py" "$shot" "$reference" || fail "the panel does not look like Linux's"
fi
find_host_window

# 2. The power button: one gesture with the value 0, drawn off.
[ "$(pixel $POWER_X $POWER_Y)" != "$POWER_OFF_RGB" ] || fail "the power button is off before the click"
click $POWER_X $POWER_Y
wait_count "^edit end [0-9]+ $POWER_PARAM\$" 1
expected=$(printf 'edit begin %s\nedit value %s %s\nedit end %s' "$POWER_PARAM" "$POWER_OFF_VALUE" "$POWER_PARAM" "$POWER_PARAM")
[ "$(edits_of "$POWER_PARAM")" = "$expected" ] || fail "the host saw
$(edits_of "$POWER_PARAM")"
frames
[ "$(pixel $POWER_X $POWER_Y)" = "$POWER_OFF_RGB" ] || fail "the power button is not drawn off"

# 3. Density dragged along its track, past the window's edge and back (the
# pointer stays captured): begin, values, end.
press_x=$((TRACK_LEFT + 20))
x_input mousemove --window "$host_window" $press_x $TRACK_Y mousedown 1
frames
for x in $((press_x + 30)) $((press_x + 60)) $((press_x + 90)); do
  x_input mousemove --window "$host_window" "$x" $TRACK_Y
  frames 1
done
x_input mousemove --window "$host_window" $((press_x + 90)) $((HEIGHT + 40))
frames 2
x_input mousemove --window "$host_window" $((TRACK_LEFT + TRACK_WIDTH * 3 / 4)) $TRACK_Y
frames
x_input mouseup 1
wait_count "^edit end [0-9]+ Density\$" 1
shape=$(edits_of Density | sed -E 's/^edit value [^ ]+ /edit value /' | uniq)
expected_shape=$(printf 'edit value Density\nedit begin Density\nedit value Density\nedit end Density')
[ "$shape" = "$expected_shape" ] || fail "Density reached the host as
$(edits_of Density)"
[ "$(edits_of Density | grep -c '^edit value')" -ge 3 ] || fail "the drag sent too few values"

# 3b. Another window takes the pointer during a drag (as a host's dialog
# does): the drag ends where the pointer last was, no value jumps.
ends_before=$(grep -cE "^edit end [0-9]+ Density\$" "$work/out")
x_input mousemove --window "$host_window" $((TRACK_LEFT + 40)) $TRACK_Y mousedown 1
frames
x_input mousemove --window "$host_window" $((TRACK_LEFT + 100)) $TRACK_Y
frames 3
held_value=$(edits_of Density | grep -E '^edit value' | tail -1)
[ "$(ask "pointer " take-pointer)" = "pointer taken" ] || fail "mvhost could not take the pointer"
wait_count "^edit end [0-9]+ Density\$" $((ends_before + 1))
frames 3
[ "$(edits_of Density | grep -E '^edit value' | tail -1)" = "$held_value" ] ||
  fail "the drag's end moved Density from $held_value: $(edits_of Density | tail -3)"
x_input mouseup 1

# 4. A click on Density's readout opens its text field, which takes the
# keyboard: typed text goes to it and Return sets the value, while a key it
# does not take (F5) goes on to the host's window, and so does Ctrl+S, at
# once, so the host sees Ctrl held (the four key events arrive together: a
# copy handed on after them would find Ctrl up).
density_before=$(ask "get Density" get Density)
readout=$(pixel $READOUT_X $TRACK_Y)
click $READOUT_X $TRACK_Y
# The field shows a frame after the click; the window takes the keyboard a
# frame after that.
wait_pixel $READOUT_X $TRACK_Y not "$readout" "the Density field did not open"
frames 2
x_input key ctrl+a
xdotool type --delay 30 "0.25"
x_input key F5
x_input key --delay 0 ctrl+s
wait_count "^host key 83( |\$)" 1
[[ $matched == "host key 83 ctrl" ]] || fail "Ctrl+S reached the host's window as: $matched"
frames 2
x_input key Return
wait_count "^edit end [0-9]+ Density\$" 2
[ "$(ask "get Density" get Density)" != "$density_before" ] || fail "the typed value did not reach the host"
grep -q "^host key 116\$" "$work/out" || fail "F5 did not reach the host's window"

# 4b. Typing into the field, the user clicks into a control of the host's:
# the edit ends without applying the text, and the keyboard stays there.
typing_ends_when_focus_leaves $READOUT_X $TRACK_Y Density control click $CONTROL_X $CONTROL_Y
x_input key x
wait_count "^control key 88\$" 1

# 4c. A click into the editor gives it the keyboard: Ctrl+S, not the
# editor's, reaches the host's window at once with Ctrl still held.
click $EMPTY_X $EMPTY_Y
frames 2
[ "$(ask "focus " focus)" = "focus plugin" ] || fail "a click into the editor left the keyboard elsewhere"
x_input key --delay 0 ctrl+s
wait_count "^host key 83 ctrl\$" 1

# 4d. Escape closes a popup (the editor's key while one is open), in CLAP
# too, which has no key calls: the window itself gets it.
cell=$(pixel $CELL7_X $CELL7_Y)
click $CURVE_X $CURVE_Y
wait_pixel $CELL7_X $CELL7_Y not "$cell" "the curve popup did not open"
x_input key Escape
wait_pixel $CELL7_X $CELL7_Y is "$cell" "Escape did not close the popup"
! grep -q "^host key 27" "$work/out" || fail "Escape went on to the host as well"

# 5. The hints switch survives closing and reopening (the EditorState).
reopen_keeps_state $HINTS_X $HINTS_Y $POWER_X $POWER_Y "$POWER_OFF_RGB"
find_host_window

# The frames' cost under Wine, for the record (the timer's period is 15 ms).
echo "frame time under Wine ($format, $variant): $(ask "ticktime " ticktime)"

# 6. Destroyed (with the window open, a press held, in destroy-open) and
# unloaded: no window class of ours left, unless the library stayed.
if [ "$variant" = destroy-open ]; then
  x_input mousemove --window "$host_window" $POWER_X $POWER_Y mousedown 1
  frames
  quit_host destroy
  grep -qE "^destroying with the editor open$" "$work/out" || fail "the window was not left open"
  x_input mouseup 1
else
  quit_host
fi
unloaded_cleanly
echo "PASS: $format ($variant) under Wine"
