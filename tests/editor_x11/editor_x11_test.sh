#!/usr/bin/env bash
# The editor window of the built plug-in under a virtual X server (Xvfb,
# Mesa's software OpenGL), driven through mvhost --editor and xdotool.
#
#   editor_x11_test.sh MVHOST PLUGIN FORMAT [VARIANT]
#   FORMAT: clap | vst3     VARIANT: plain | no-timer | gl21 | destroy-open | scaled
#
# Checks: the window opens at 840x700; a click on the power button reaches
# the host as begin / value / end for On/Off and its pixels turn to the off
# colour; the hints state survives closing and reopening; closing and
# reopening works; the library unloads with none of our threads left, also
# when the host destroys the instance with its window open (destroy-open).
# scaled: the host sets the scale 1.5 while the window is open; the plug-in
# asks the host to resize, its window becomes 1260x1050 and draws and takes
# clicks at that scale.
# Exits 77 (skipped) when Xvfb or xdotool is missing (x11_harness.sh).
set -euo pipefail

# ---- What the editor shows where (window points) ----
POWER_X=272 POWER_Y=47          # inside the power button
POWER_PARAM="On/Off"            # the parameter's name as hosts see it
POWER_OFF_VALUE=0               # the value the click sends
POWER_OFF_RGB="28 28 31"        # the button's pixels once off
HINTS_X=716 HINTS_Y=644         # the preset bar's hints switch (editor state)
WIDTH=840 HEIGHT=700

mvhost=$1 plugin=$2 format=$3 variant=${4:-plain}
. "$(dirname "$0")/x11_harness.sh"
start_display

extra=()
case "$variant" in
  plain) ;;
  no-timer) extra+=(--no-timer-support) ;;
  gl21) export MESA_GL_VERSION_OVERRIDE=2.1 ;;  # 3.3 core is refused: the 2.1 fallback
  destroy-open | scaled) ;;
  *) fail "unknown variant $variant" ;;
esac
start_host "$mvhost" "$plugin" "$format" "${extra[@]}"

# 1. The window opens as a child of ours at 840 x 700.
wait_opened 1 $WIDTH $HEIGHT
frames

# 2. A click on the power button: one gesture, its pixels turn off.
before=$(pixel $POWER_X $POWER_Y)
[ "$before" != "$POWER_OFF_RGB" ] || fail "the power button is off before the click"
click $POWER_X $POWER_Y
wait_count "^edit end [0-9]+ $POWER_PARAM\$" 1
edits=$(edits_of "$POWER_PARAM")
expected=$(printf 'edit begin %s\nedit value %s %s\nedit end %s' "$POWER_PARAM" "$POWER_OFF_VALUE" "$POWER_PARAM" "$POWER_PARAM")
[ "$edits" = "$expected" ] || fail "the host saw
$edits
instead of
$expected"
frames
after=$(pixel $POWER_X $POWER_Y)
[ "$after" = "$POWER_OFF_RGB" ] || fail "the power button shows $after after the click, not $POWER_OFF_RGB"

if [ "$variant" = scaled ]; then
  scale_while_open $POWER_X $POWER_Y "$POWER_OFF_RGB" "$POWER_PARAM" 2
  xdotool getwindowgeometry "$scaled_child" | grep -q "Geometry: 1260x1050" ||
    fail "X reports another size for $scaled_child"
  quit_host
  echo "PASS: $format ($variant)"
  exit 0
fi

# 3. The editor's own state (hints) survives closing and reopening.
reopen_keeps_state $HINTS_X $HINTS_Y $POWER_X $POWER_Y "$POWER_OFF_RGB"

# 4. Still answering input after the reopening.
click $POWER_X $POWER_Y
wait_count "^edit end [0-9]+ $POWER_PARAM\$" 2

# 5. Closing, destroying and unloading leave none of our threads behind;
# a host may also destroy the instance with the window open (no gui destroy,
# no removed()), here with a press still held on the power button.
if [ "$variant" = destroy-open ]; then
  x_input mousemove --window "$host_window" $POWER_X $POWER_Y mousedown 1
  frames
  quit_host destroy
  grep -qE "^destroying with the editor open$" "$work/out" || fail "the window was not left open"
else
  quit_host
fi
echo "PASS: $format ($variant)"
