#!/usr/bin/env bash
# The file-pool, Pitch Quantization and Settings windows of the built
# plug-in under a virtual X server, driven through mvhost --editor and
# xdotool; the file dialogs are answered through the tests' dialog hook
# (MORVANE_FILE_DIALOG_ANSWERS), the syntax-error message is zenity's.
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
# The file dialogs' answers, one line per dialog in the order they open.
answers="$work/dialog_answers"
printf '%s\n' "$work/sounds/one.wav" "$work/sounds/two.wav" "$grid" >"$answers"
export MORVANE_FILE_DIALOG_ANSWERS="$answers"

start_display
start_host "$mvhost" "$plugin" "$format"

# The visible window titled TITLE (waits for it).
dialog() {
  local title=$1 w="" end=$((SECONDS + wait_seconds))
  while [ $SECONDS -lt $end ]; do
    w=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | tail -1 || true)
    [ -n "$w" ] && { echo "$w"; return 0; }
    nap 0.1
  done
  return 1
}
# Closes the message box titled TITLE with Return, again while it stays.
close_message() {
  local w end
  w=$(dialog "$1") || fail "no $1 dialog"
  for _ in 1 2 3 4 5; do
    xdotool windowfocus --sync "$w" key Return 2>/dev/null || true
    end=$((SECONDS + 10))
    while [ $SECONDS -lt $end ]; do
      [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null || true)" ] && return 0
      nap 0.1
    done
  done
  fail "the $1 dialog did not close"
}
# Waits until the Nth file dialog has been answered, then for the editor to
# show the outcome.
dialog_answered() {
  wait_lines "$answers.asked" '^answered ' "$1" || fail "file dialog $1 was never opened"
  frames
}

wait_opened 1 840 700
frames

# 1. Two WAV files through Add Files, then Apply: both are the pool.
click $POOL_X $POOL_Y
frames
# One file per dialog; each file listed makes the modal a row taller and
# moves its buttons down a row, once the dialog's thread has handed it over.
add_files=$(pixel $ADD_FILES_X $ADD_FILES_Y)
click $ADD_FILES_X $ADD_FILES_Y
dialog_answered 1
wait_pixel $ADD_FILES_X $ADD_FILES_ONE_Y is "$add_files" "the first file was not listed"
click $ADD_FILES_X $ADD_FILES_ONE_Y
dialog_answered 2
# The pointer off the button (hovered it looks otherwise), then the button
# gone from its place.
x_input mousemove --window "$host_window" 10 10
frames
wait_pixel $ADD_FILES_X $ADD_FILES_ONE_Y not "$add_files" "the second file was not listed"
dirty_before=$(ask "dirty " dirty | cut -d' ' -f2)
click $APPLY_X $APPLY_Y
wait_state 'json.loads(s["fields"]["flpool"])' \
  "[{\"path\":\"$work/sounds/one.wav\",\"on\":true},{\"path\":\"$work/sounds/two.wav\",\"on\":true}]" "the pool"
# Apply is no parameter edit: the plug-in marks the project modified itself
# (CLAP: from its main-thread callback, a few ticks later).
dirty_end=$((SECONDS + wait_seconds))
until [ "$(ask "dirty " dirty | cut -d' ' -f2)" -gt "$dirty_before" ]; do
  [ $SECONDS -lt $dirty_end ] || fail "Apply left the project unmodified"
  frames 2
done

# 2. The quantization file chosen, opened, its "]" deleted and saved: the
# syntax-error dialog shows and the file is as it was.
before=$(md5sum <"$grid")
click $QUANT_LOAD_X $QUANT_LOAD_Y
dialog_answered 3
wait_state '"grid.toml" in json.dumps(s)' True "whether the state names the quantization file"
# The window opens once the file is read; the text field takes keys from
# the frame after the click that makes it active.
panel=$(pixel $TOML_END_X $TOML_END_Y)
click $QUANT_EDIT_X $QUANT_EDIT_Y
wait_pixel $TOML_END_X $TOML_END_Y not "$panel" "the Pitch Quantization window did not open"
click $TOML_END_X $TOML_END_Y
frames
x_input key BackSpace
frames
click $QUANT_SAVE_X $QUANT_SAVE_Y
close_message "TOML Syntax Error"
[ "$(md5sum <"$grid")" = "$before" ] || fail "the quantization file changed"

# 3. Settings: Pan unticked and saved.
click $GEAR_X $GEAR_Y
frames
click $PAN_X $PAN_Y
frames
click $SETTINGS_SAVE_X $SETTINGS_SAVE_Y
wait_state 's["fields"]["morphex"]' '"[\"pan\"]"' "morphex"

quit_host
echo "PASS: $format"
