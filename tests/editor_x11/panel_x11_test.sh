#!/usr/bin/env bash
# The parameter panel of the built plug-in under a virtual X server, driven
# through mvhost --editor and xdotool.
#
#   panel_x11_test.sh MVHOST PLUGIN FORMAT      FORMAT: clap | vst3
#
# Checks: dragging Density to three quarters of its track reaches the host
# as begin, values, end, the last value within one pixel's worth of 0.75;
# picking curve 7 in the Attack row's picker sets Att Curve to 7; "Q"
# switches the density mode and lights up; Density's text field takes the
# keyboard, and when the host takes it back (the user clicked into it) the
# edit ends, nothing typed is applied and the keyboard stays with the host.
set -euo pipefail

# ---- What the editor shows where (window points) ----
TRACK_LEFT=58 TRACK_WIDTH=160 TRACK_Y=158   # the Density row's track
READOUT_X=243                               # its value readout
Q_X=42 Q_Y=158 Q_EDGE_X=34 Q_EDGE_Y=150      # the "Q" button: centre, a point off its label
CURVE_X=310 CURVE_Y=274                      # the Attack row's curve picker
CELL7_X=375 CELL7_Y=361                      # curve 7 in its popup (second row, second cell)

mvhost=$1 plugin=$2 format=$3
. "$(dirname "$0")/x11_harness.sh"
start_display
start_host "$mvhost" "$plugin" "$format"
wait_opened 1 840 700
frames

# 1. Density dragged to three quarters of its track, in small steps.
press_x=$((TRACK_LEFT + 20))
target_x=$((TRACK_LEFT + TRACK_WIDTH * 3 / 4))
x_input mousemove --window "$host_window" $press_x $TRACK_Y mousedown 1
frames
for x in $(seq $((press_x + 10)) 10 $target_x) $target_x; do
  x_input mousemove --window "$host_window" "$x" $TRACK_Y
  frames 1
done
frames
x_input mouseup 1
wait_count "^edit end [0-9]+ Density\$" 1
density=$(edits_of Density)
# The press sets its value at once, outside any gesture; the drag is one gesture.
shape=$(echo "$density" | sed -E 's/^edit value [^ ]+ /edit value /' | uniq)
expected_shape=$(printf 'edit value Density\nedit begin Density\nedit value Density\nedit end Density')
[ "$shape" = "$expected_shape" ] || fail "Density reached the host as
$density"
last=$(echo "$density" | grep -E "^edit value" | tail -1 | cut -d' ' -f3)
awk -v v="$last" -v w="$TRACK_WIDTH" 'BEGIN { d = v - 0.75; if (d < 0) d = -d; exit !(d <= 1 / w) }' ||
  fail "Density ended at $last, not within one pixel of 0.75"

# 2. Curve 7 picked in the Attack row: one gesture on Att Curve.
click $CURVE_X $CURVE_Y
frames
click $CELL7_X $CELL7_Y
wait_count "^edit end [0-9]+ Att Curve\$" 1
curve=$(edits_of "Att Curve")
# CLAP counts the steps from the lowest curve; VST3 sends the normalized value.
case "$format" in
  clap) seven=6 ;;
  vst3) seven=0.666667 ;;
esac
expected=$(printf 'edit begin Att Curve\nedit value %s Att Curve\nedit end Att Curve' "$seven")
[ "$curve" = "$expected" ] || fail "Att Curve reached the host as
$curve
instead of
$expected"

# 3. "Q" switches to grains per bar and lights up.
q_before=$(pixel $Q_EDGE_X $Q_EDGE_Y)
click $Q_X $Q_Y
wait_count "^edit end [0-9]+ Density Mode Toggle\$" 1
mode=$(edits_of "Density Mode Toggle")
expected=$(printf 'edit begin Density Mode Toggle\nedit value 1 Density Mode Toggle\nedit end Density Mode Toggle')
[ "$mode" = "$expected" ] || fail "Density Mode Toggle reached the host as
$mode"
frames
q_after=$(pixel $Q_EDGE_X $Q_EDGE_Y)
[ "$q_after" != "$q_before" ] || fail "the Q button did not light up ($q_after)"

# 4. Typing into Density's field, the host takes the keyboard (as when the
# user clicks into it): the field closes without applying the text, and the
# next frames leave the keyboard with the host.
typing_ends_when_focus_leaves $READOUT_X $TRACK_Y Density host x_input windowfocus --sync "$host_window"

quit_host
echo "PASS: $format"
