#!/usr/bin/env bash
# The file-pool, Pitch Quantization and Settings windows of the built
# plug-in under a virtual X server, driven through mvhost --editor, xdotool
# and the real file dialogs (zenity).
#
#   windows_x11_test.sh MVHOST PLUGIN FORMAT
#
# Checks: two WAV files added through the Add Files dialog (one each time) and applied are
# the host's pool, and the project marked modified; a TOML text with a missing "]" brings up the syntax-error
# dialog on Save and leaves the file as it was; unticking Pan in Settings
# and saving stores ["pan"]. Runs with a private HOME and XDG_CONFIG_HOME.
# Exits 77 (skipped) when Xvfb, xdotool or zenity is missing.
set -euo pipefail

# ---- What the editor shows where (window points) ----
POOL_X=86 POOL_Y=500            # the "File Pool" button
ADD_FILES_X=212 ADD_FILES_Y=298 # "Add Files" of the empty file pool
ADD_FILES_ONE_Y=317             # ... and once one file is listed
APPLY_X=355 APPLY_Y=415         # "Apply" once two files are listed
QUANT_LOAD_X=598 QUANT_LOAD_Y=372  # the quantization row's load button
QUANT_EDIT_X=641 QUANT_EDIT_Y=372  # ... and its pen
TOML_END_X=600 TOML_END_Y=500      # inside the text, below its last line
QUANT_SAVE_X=307 QUANT_SAVE_Y=590  # "Save" of the Pitch Quantization window
GEAR_X=665 GEAR_Y=70
PAN_X=456 PAN_Y=270             # the "Pan" check box of the exclusions
SETTINGS_SAVE_X=577 SETTINGS_SAVE_Y=481

mvhost=$1 plugin=$2 format=$3
. "$(dirname "$0")/x11_harness.sh"
require_tools Xvfb xdotool zenity

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME" "$work/sounds"

# Two short mono WAV files and a quantization file.
python3 - "$work/sounds" <<'PY'
import struct, sys
for name in ("one", "two"):
    data = b"".join(struct.pack("<h", int(8000 * ((i % 100) / 50 - 1))) for i in range(4410))
    head = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + struct.pack("<IHHIIHH", 16, 1, 1, 44100, 88200, 2, 16)
    open(f"{sys.argv[1]}/{name}.wav", "wb").write(head + b"data" + struct.pack("<I", len(data)) + data)
PY
grid="$work/sounds/grid.toml"
printf 'custom1 = [0, 3, 7]' >"$grid"

start_display
start_host "$mvhost" "$plugin" "$format"

# The host's state as one JSON line.
state() { ask "state " state | cut -d' ' -f2-; }
# The visible window of the dialog that zenity shows (waits for it).
dialog() {
  local title=$1 w=""
  for _ in $(seq 100); do
    w=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | tail -1 || true)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}
no_dialog_left() {
  for _ in $(seq 50); do
    [ -z "$(xdotool search --onlyvisible --name '^zenity$' 2>/dev/null || true)" ] && return 0
    sleep 0.1
  done
  return 1
}
# Types into the file dialog: a leading "/" opens its location field. A
# dialog still drawing may miss the keys (on a loaded machine): then the
# location field is emptied and the path typed again.
choose_in_dialog() {
  local w attempt
  for attempt in 1 2 3; do
    w=$(dialog '^zenity$') || fail "no file dialog appeared"
    sleep 1.0  # the dialog takes its input once it has drawn
    xdotool windowfocus --sync "$w"
    sleep 0.3
    if [ "$attempt" -gt 1 ]; then
      xdotool key ctrl+l
      sleep 0.2
      xdotool key ctrl+a BackSpace
    fi
    xdotool type --delay 30 "$1"
    sleep 0.3
    xdotool key Return
    no_dialog_left && return 0
  done
  fail "the file dialog did not take $1"
}

wait_opened 1 840 700
frames

# 1. Two WAV files through Add Files, then Apply: both are the pool.
click $POOL_X $POOL_Y
frames
click $ADD_FILES_X $ADD_FILES_Y
choose_in_dialog "$work/sounds/one.wav"
frames
# One file per dialog, each typed as a whole path (a selection of several in
# the list depends on where the dialog put its focus); with one file listed
# the modal is a row taller and its buttons lower.
click $ADD_FILES_X $ADD_FILES_ONE_Y
choose_in_dialog "$work/sounds/two.wav"
frames
dirty_before=$(ask "dirty " dirty | cut -d' ' -f2)
click $APPLY_X $APPLY_Y
frames
# Apply is no parameter edit: the plug-in marks the project modified itself.
for _ in $(seq 100); do
  [ "$(ask "dirty " dirty | cut -d' ' -f2)" -gt "$dirty_before" ] && break
done
[ "$(ask "dirty " dirty | cut -d' ' -f2)" -gt "$dirty_before" ] || fail "Apply left the project unmodified"
pool=$(state | python3 -c 'import json,sys; print(json.loads(json.load(sys.stdin)["fields"]["flpool"]))' 2>/dev/null || true)
expected="[{\"path\":\"$work/sounds/one.wav\",\"on\":true},{\"path\":\"$work/sounds/two.wav\",\"on\":true}]"
[ "$pool" = "$expected" ] || fail "the pool is
$pool
instead of
$expected"

# 2. The quantization file chosen, opened, its "]" deleted and saved: the
# syntax-error dialog shows and the file is as it was.
before=$(md5sum <"$grid")
click $QUANT_LOAD_X $QUANT_LOAD_Y
choose_in_dialog "$grid"
no_dialog_left || fail "the TOML dialog did not close"
state | grep -qF "grid.toml" || fail "the quantization file was not stored"
click $QUANT_EDIT_X $QUANT_EDIT_Y
frames
click $TOML_END_X $TOML_END_Y
xdotool key BackSpace
frames
click $QUANT_SAVE_X $QUANT_SAVE_Y
error=$(dialog "TOML Syntax Error") || fail "no TOML Syntax Error dialog"
xdotool windowfocus --sync "$error" key Return 2>/dev/null || true
[ "$(md5sum <"$grid")" = "$before" ] || fail "the quantization file changed"

# 3. Settings: Pan unticked and saved.
click $GEAR_X $GEAR_Y
frames
click $PAN_X $PAN_Y
frames
click $SETTINGS_SAVE_X $SETTINGS_SAVE_Y
frames
morphex=$(state | python3 -c 'import json,sys; print(json.load(sys.stdin)["fields"]["morphex"])' 2>/dev/null || true)
[ "$morphex" = '"[\"pan\"]"' ] || fail "morphex is $morphex instead of \"[\\\"pan\\\"]\""

quit_host
echo "PASS: $format"
