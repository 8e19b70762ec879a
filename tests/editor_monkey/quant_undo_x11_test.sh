#!/usr/bin/env bash
# Ctrl+Z in the Pitch Quantization window once its text was put back: open
# the window with the pen, type a line into the text, Cancel, open it again,
# click into the text and undo. The text input's undo record belonged to the
# text that Cancel threw away; the host must live on and the instance go
# cleanly. Runs through the built plug-in under Xvfb with mvhost --editor.
# Exits 77 (skipped) when Xvfb or xdotool is missing (x11_harness.sh).
set -euo pipefail

QUANT_EDIT_X=641 QUANT_EDIT_Y=372  # the quantization row's pen
TEXT_X=420 TEXT_Y=300              # inside the window's text
CANCEL_X=547 CANCEL_Y=590          # "Cancel" of the Pitch Quantization window
TITLE_X=500 TITLE_Y=108            # the window's title bar, right of its title
TITLE_RGB="^(50 50 55|36 36 40)$"  # its fill, active or not

mvhost=$1 plugin=$2 format=$3
. "$(dirname "$0")/../editor_x11/x11_harness.sh"
# A host that died fails the test with its output rather than a broken pipe.
trap '' PIPE
send() { echo "$*" >&7 2>/dev/null || fail "mvhost no longer reads commands"; }

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"
start_display
start_host "$mvhost" "$plugin" "$format"
wait_opened 1 840 700

# Waits until the window's title bar is shown (1) or gone (0).
wait_window() {
  local end=$((SECONDS + wait_seconds))
  while [ $SECONDS -lt $end ]; do
    kill -0 "$host_pid" 2>/dev/null || fail "mvhost ended"
    if [[ $(pixel $TITLE_X $TITLE_Y) =~ $TITLE_RGB ]]; then [ "$1" = 1 ] && return 0
    else [ "$1" = 0 ] && return 0; fi
    nap 0.05
  done
  fail "the Pitch Quantization window did not $([ "$1" = 1 ] && echo open || echo close)"
}

wait_window 0
click $QUANT_EDIT_X $QUANT_EDIT_Y
wait_window 1
# The editor takes keys once a frame has made the text field active.
click $TEXT_X $TEXT_Y
frames
x_input type --delay 20 "custom9 = [0, 5, 7]"
x_input key Return
frames
click $CANCEL_X $CANCEL_Y
wait_window 0
click $QUANT_EDIT_X $QUANT_EDIT_Y
wait_window 1
click $TEXT_X $TEXT_Y
frames
x_input key ctrl+z
x_input key ctrl+z
x_input key ctrl+y
# Frames drawn after the keys: the editor took them and lives on.
frames
wait_window 1
quit_host
echo "PASS"
