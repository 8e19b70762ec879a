#!/usr/bin/env bash
# Init Patch after a preset load, through the built plug-in's window under a
# virtual X server, driven through mvhost --editor and xdotool.
#
#   init_patch_x11_test.sh MVHOST MVTOOL PLUGIN FORMAT
#
# Two presets in the user's preset folder (a private HOME), each with its own
# Gain and a one-file pool. The preset list loads the second; then its
# "Init Patch" row empties the pool and brings all 438 parameters back to
# their defaults through the host's gestures (every one begun and ended, on
# the host's UI thread: the copy with the thread checks aborts on any other),
# and no preset is current. The host lives on and quits cleanly.
# Exits 77 (skipped) when Xvfb, xdotool or python3 is missing.
set -euo pipefail

mvhost=$1 mvtool=$2 plugin=$3 format=$4
. "$(dirname "$0")/x11_harness.sh"
require_tools Xvfb xdotool python3

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
unset XDG_DOCUMENTS_DIR XDG_DATA_HOME
presets="$HOME/Documents/Brenvolt/Morvane/Presets"
mkdir -p "$presets" "$work/sounds"

# A short mono WAV file for the presets' pools.
python3 - "$work/sounds/tone.wav" <<'PY'
import struct, sys
data = b"".join(struct.pack("<h", int(8000 * ((i % 100) / 50 - 1))) for i in range(4410))
head = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + struct.pack("<IHHIIHH", 16, 1, 1, 44100, 88200, 2, 16)
open(sys.argv[1], "wb").write(head + b"data" + struct.pack("<I", len(data)) + data)
PY
# A state whose pool is that file (a field holds its value's JSON text).
python3 - "$work/sounds/tone.wav" "$work/pool_state.json" <<'PY'
import json, sys
pool = json.dumps([{"path": sys.argv[1], "on": True}])
state = {"version": "1.3.1", "params": {}, "fields": {"flpool": json.dumps(pool)}}
open(sys.argv[2], "w").write(json.dumps(state))
PY
"$mvtool" preset write "$presets/Pad.mvp" --state "$work/pool_state.json" --set gain=0.3 >/dev/null
"$mvtool" preset write "$presets/Warm.mvp" --state "$work/pool_state.json" --set gain=0.7 >/dev/null

start_display
start_host "$mvhost" "$plugin" "$format"
wait_opened 1 840 700
frames

# A value of the host's state, as Python sees it (`s` is the state).
state_value() { state | python3 -c "import json, sys; s = json.load(sys.stdin); print($1)"; }
default_gain=$(state_value 's["params"]["gain"]["f32"]')
[ "$(state_value 'json.loads(s["fields"]["curpre"]) == ""')" = True ] || fail "a preset is current at the start"

mapfile -t fields < <(locate 28 28 31 250 270 28 36)
[ "${#fields[@]}" -ge 1 ] || fail "the preset name field was not found"
read -r nx0 ny0 nx1 ny1 <<<"${fields[-1]}"
# Opens the preset list (above the name field: no room below) and sets
# list_x and list_top. Its rows, 22 points tall every 25 inside a 6-point
# margin: "Init Patch", "Load From File...", a separator, then the presets.
open_list() {
  local popups
  click $(((nx0 + nx1) / 2)) $(((ny0 + ny1) / 2))
  frames
  mapfile -t popups < <(locate 28 28 31 256 264 60 400)
  [ "${#popups[@]}" -eq 1 ] || fail "the preset list did not open: ${popups[*]:-none}"
  read -r list_x list_top _ _ <<<"${popups[0]}"
  list_x=$((list_x + 60))
}
init_patch_y() { echo $((list_top + 6 + 11)); }
preset_y() { echo $((list_top + 6 + 2 * 25 + 6 + 3 + 11 + 25 * $1)); }

# 1. Load Warm (the second preset) from the list.
open_list
click "$list_x" "$(preset_y 1)"
wait_state 'json.loads(s["fields"]["curpre"]).endswith("/Warm.mvp")' True "whether Warm is the current preset"
warm_gain=$(state_value 's["params"]["gain"]["f32"]')
[ "$warm_gain" != "$default_gain" ] || fail "Warm's Gain ($warm_gain) is the default"
[ "$(state_value 'json.loads(json.loads(s["fields"]["flpool"]))[0]["path"]')" = "$work/sounds/tone.wav" ] ||
  fail "Warm's pool was not loaded"
frames
[ "$(grep -cE '^edit begin ' "$work/out" || true)" = 0 ] || fail "the load made gestures"

# 2. Init Patch from the list.
open_list
click "$list_x" "$(init_patch_y)"
wait_state 'json.loads(s["fields"]["curpre"]) == ""' True "whether no preset is current after Init Patch"
# Within a float's rounding: the default goes to the host in normalized form.
wait_state "abs(s['params']['gain']['f32'] - $default_gain) <= 1e-6 * $default_gain" True \
  "whether Gain is back at its default, $default_gain,"
wait_state 'json.loads(s["fields"]["flpool"])' "[]" "the pool after Init Patch"
wait_count "^edit end " 438
[ "$(grep -cE '^edit begin ' "$work/out")" = 438 ] || fail "Init Patch made $(grep -cE '^edit begin ' "$work/out") gestures"
grep -m1 -E "^edit begin " "$work/out" | grep -qE " On/Off$" || fail "the first gesture is not On/Off's"

quit_host
if grep -qiE "wrong thread|assert|exception" "$work/err"; then fail "errors were logged"; fi
echo "PASS: $format"
