#!/usr/bin/env bash
# A file dialog of the built plug-in's editor outlives its instance: the
# quantization row's Load dialog (its own thread) is left open, the host
# destroys the instance with the editor open and goes on running, then the
# dialog is cancelled. The thread's refresh must find the host not available
# and end: nothing of the gone instance is touched (the sanitizer build stops
# at any read of it), the host lives on and unloads the plug-in cleanly.
#
#   destroyed_dialog_x11_test.sh MVHOST PLUGIN FORMAT
#
# The dialog is the tests' hook (MORVANE_FILE_DIALOG_ANSWERS), held open by
# its ".hold" file. Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail

QUANT_LOAD_X=598 QUANT_LOAD_Y=372  # the quantization row's load button

mvhost=$1 plugin=$2 format=$3
. "$(dirname "$0")/x11_harness.sh"

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"
answers="$work/dialog_answers"
printf '\n' >"$answers"  # the first dialog is cancelled
: >"$answers.hold"
export MORVANE_FILE_DIALOG_ANSWERS="$answers"

start_display
start_host "$mvhost" "$plugin" "$format"
wait_opened 1 840 700
frames

click $QUANT_LOAD_X $QUANT_LOAD_Y
wait_lines "$answers.asked" '^open 1$' 1 || fail "the Load dialog did not open"
send destroy
wait_count "^destroyed$" 1
rm "$answers.hold"
wait_lines "$answers.asked" '^answered 1$' 1 || fail "the Load dialog was not answered"
wait_match "$work/err" 0 "Failed to refresh TOML file: The plug-in host is not available" 1 "$host_pid" ||
  fail_waiting "the cancelled Load's refresh to find the host not available"
grep -qE "^destroying with the editor open$" "$work/out" || fail "the window was not left open"
quit_host quit
echo "PASS: $format"
