#!/usr/bin/env bash
# Init Patch after a preset load, through the built plug-in's window under a
# virtual X server, driven through mvhost --editor and xdotool.
#
#   init_patch_x11_test.sh MVHOST MVTOOL PLUGIN FORMAT [open|close|hide|load|badload|crossload] [WINE]
#
# Presets in the user's preset folder (a private HOME), each with its own
# Gain and pool. The preset list loads one; then its "Init Patch" row
# empties the pool and brings all 438 parameters back to their defaults
# through the host's gestures (every one begun and ended, on the host's UI
# thread: the copy with the thread checks aborts on any other), and no
# preset is current. The host lives on and quits cleanly.
#
# open (the default): Init Patch with the editor open.
# close / hide: an active instance, as in a DAW, so a preset's pool decodes
# inside its load. A quick preset is loaded, then a slow one (a pool of four
# long files, 4 minutes each unless SLOW_POOL_SECONDS says otherwise), Init
# Patch is picked while that load decodes, and the editor is closed (or its
# host window unmapped) at once. Init Patch must finish while the editor is
# away, and a value the host sets afterwards must survive the editor coming
# back.
# load: as close, then the host loads its project (the state saved with Warm
# current) while Wide still decodes. The load waits for that decode, then
# the project stands: Init Patch, queued before it, is dropped (no gesture),
# and Gain, the current preset and the pool are the project's, also after
# the editor comes back.
# badload: as close, then the host loads bytes that cannot be read while
# Wide still decodes. The load fails and changes nothing: Wide and Init
# Patch complete as if it had not come.
# crossload (VST3): a host whose edit handlers take its model's lock loads
# its project (Warm current, Gain and Density off Warm's and the defaults) on
# a thread of its own holding that lock, as Init Patch's performEdit of Gain
# is on its way; that value reaches the host after the load. The gesture
# then tells the host the project's Gain before it ends, Init Patch stops
# there, and the project stands in the plug-in.
# WINE: MVHOST and MVTOOL are the Windows programs, run through it on the X
# display the Windows test run started. A Windows host offers no run loop,
# and with the editor away mvhost only pumps its messages: Init Patch's
# gestures then come from the instance's own timer on the host's UI thread
# alone, so they are awaited in mvhost's output before any call of the
# host's (a state asked for runs the waiting work itself).
# Exits 77 (skipped) when Xvfb, xdotool or python3 is missing, or WINE is
# given without a display.
set -euo pipefail

mvhost=$1 mvtool=$2 plugin=$3 format=$4 mode=${5:-open} wine=${6:-}
if [ -n "$wine" ] && [ -z "${DISPLAY:-}" ]; then
  echo "SKIPPED: no X display for Wine (scripts/test_windows.sh starts one)"
  exit 77
fi
. "$(dirname "$0")/x11_harness.sh"
require_tools Xvfb xdotool python3

if [ -n "$wine" ]; then
  # The user's profile as the Windows build takes it: an absolute Windows
  # path (Wine's drive Z: is /), as are the paths the programs get.
  export MORVANE_USER_FOLDERS="Z:$work/home"
  native() { printf 'Z:%s' "$1"; }
  run_mvtool() { "$wine" "$mvtool" "$@"; }
  # exec: the job is Wine's process, whose windows find_host_window looks for.
  mvhost_exe=$mvhost
  wine_mvhost() { exec "$wine" "$mvhost_exe" "$@"; }
  mvhost=wine_mvhost
else
  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
  unset XDG_DOCUMENTS_DIR XDG_DATA_HOME
  native() { printf '%s' "$1"; }
  run_mvtool() { "$mvtool" "$@"; }
fi
presets="$work/home/Documents/Brenvolt/Morvane/Presets"
mkdir -p "$presets" "$work/sounds"

# wav FILE SECONDS: a mono 16-bit sawtooth at 44.1 kHz (the plug-in
# resamples it to the host's rate as it decodes).
wav() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
period = b"".join(struct.pack("<h", int(8000 * ((i % 100) / 50 - 1))) for i in range(100))
data = period * int(float(sys.argv[2]) * 441)
head = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + struct.pack("<IHHIIHH", 16, 1, 1, 44100, 88200, 2, 16)
open(sys.argv[1], "wb").write(head + b"data" + struct.pack("<I", len(data)) + data)
PY
}
# pool_state OUT FILE...: a state whose pool is those files (a field holds
# its value's JSON text).
pool_state() {
  python3 - "$@" <<'PY'
import json, sys
pool = json.dumps([{"path": p, "on": True} for p in sys.argv[2:]])
state = {"version": "1.3.1", "params": {}, "fields": {"flpool": json.dumps(pool)}}
open(sys.argv[1], "w").write(json.dumps(state))
PY
}
# write_preset NAME STATE GAIN: a preset in the user's folder.
write_preset() {
  run_mvtool preset write "$(native "$presets/$1.mvp")" --state "$(native "$2")" --set "gain=$3" >/dev/null
}
wav "$work/sounds/tone.wav" 0.1
pool_state "$work/quick_state.json" "$(native "$work/sounds/tone.wav")"
write_preset Pad "$work/quick_state.json" 0.3
write_preset Warm "$work/quick_state.json" 0.7
host_args=()
if [ "$mode" != open ] && [ "$mode" != crossload ]; then
  # Four names of one long file (SLOW_POOL_SECONDS long): each is decoded
  # and resampled on its own.
  wav "$work/sounds/long1.wav" "${SLOW_POOL_SECONDS:-240}"
  for n in 2 3 4; do ln "$work/sounds/long1.wav" "$work/sounds/long$n.wav"; done
  pool_state "$work/slow_state.json" "$(native "$work/sounds/long1.wav")" "$(native "$work/sounds/long2.wav")" \
    "$(native "$work/sounds/long3.wav")" "$(native "$work/sounds/long4.wav")"
  write_preset Wide "$work/slow_state.json" 0.5
  host_args=(--active)
fi

# editor_opened N: the Nth window opened, at 840 x 700; sets host_window.
editor_opened() {
  local size
  if [ -z "$wine" ]; then
    wait_opened "$1" 840 700
    return
  fi
  wait_count "^opened " "$1"
  read -r _ _ size < <(grep -E "^opened " "$work/out" | tail -1)
  [ "$size" = 840x700 ] || fail "the editor opened at $size"
  frames
  find_host_window
}

[ -n "$wine" ] || start_display
start_host "$mvhost" "$(native "$plugin")" "$format" "${host_args[@]}"
editor_opened 1
frames

# A value of the host's state, as Python sees it (`s` is the state).
state_value() { state | python3 -c "import json, sys; s = json.load(sys.stdin); print($1)"; }
default_gain=$(state_value 's["params"]["gain"]["f32"]')
[ "$(state_value 'json.loads(s["fields"]["curpre"]) == ""')" = True ] || fail "a preset is current at the start"
[ "$mode" != crossload ] || default_gain_normalized=$(ask "get Gain" get Gain)

mapfile -t fields < <(locate 28 28 31 250 270 28 36)
[ "${#fields[@]}" -ge 1 ] || fail "the preset name field was not found"
read -r nx0 ny0 nx1 ny1 <<<"${fields[-1]}"
# Opens the preset list (above the name field: no room below) and sets
# list_x and list_top. Its rows, 22 points tall every 25 inside a 6-point
# margin: "Init Patch", "Load From File...", a separator, then the presets
# by name.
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
gestures() { grep -cE "^edit $1 " "$work/out" || true; }
# The project's pool (tone.wav) is the plug-in's after the host's load;
# then the host quits cleanly with nothing wrong logged.
project_pool_stands_then_pass() {
  [ "$(state_value 'json.loads(json.loads(s["fields"]["flpool"]))[0]["path"]')" = "$(native "$work/sounds/tone.wav")" ] ||
    fail "the project's pool did not stand"
  quit_host
  if grep -qiE "wrong thread|assert|exception" "$work/err"; then fail "errors were logged"; fi
  echo "PASS: $format $mode"
  exit 0
}

# 1. Load Warm (the second preset) from the list.
open_list
click "$list_x" "$(preset_y 1)"
# Windows names it with backslashes below the profile.
wait_state 'json.loads(s["fields"]["curpre"]).replace("\\", "/").endswith("/Warm.mvp")' True \
  "whether Warm is the current preset"
warm_gain=$(state_value 's["params"]["gain"]["f32"]')
[ "$warm_gain" != "$default_gain" ] || fail "Warm's Gain ($warm_gain) is the default"
[ "$(state_value 'json.loads(json.loads(s["fields"]["flpool"]))[0]["path"]')" = "$(native "$work/sounds/tone.wav")" ] ||
  fail "Warm's pool was not loaded"
frames
[ "$(gestures begin)" = 0 ] || fail "the load made gestures"
[ "$mode" != load ] || state >"$work/project.json"  # the host saves its project

if [ "$mode" = crossload ]; then
  [ "$format" = vst3 ] || fail "crossload needs a VST3 host"
  # The project: Warm current, Gain and Density (which Init Patch resets
  # before Gain) set by the host.
  [ "$(ask "set Gain" set 0.9 Gain)" = "set Gain ok" ] || fail "the host could not set Gain"
  [ "$(ask "set Density" set 0.8 Density)" = "set Density ok" ] || fail "the host could not set Density"
  state >"$work/project.json"
  project_values=$(ask "values " values)
  project_gain=$(ask "get Gain" get Gain)
  project_preset=$(state_value 'json.loads(s["fields"]["curpre"])')
  [ "$(state_value 'json.loads(s["fields"]["curpre"]).replace("\\", "/").endswith("/Warm.mvp")')" = True ] ||
    fail "the project's preset is $project_preset, not Warm"
  [ "$(state_value 's["params"]["gain"]["f32"]')" != "$warm_gain" ] || fail "the project's Gain is Warm's"
  [ "$project_gain" != "$default_gain_normalized" ] || fail "the project's Gain is the default"
  [ "$(gestures begin)" = 0 ] || fail "the host's sets made gestures"

  # Gain's performEdit is Init Patch's n-th: its place in the parameter table.
  n=$(run_mvtool params | awk -F'\t' '$2 == "gain" { print $1 + 1 }')
  [ -n "$n" ] || fail "mvtool lists no gain parameter"
  [ "$(ask "load-at-edit " load-at-edit "$n" "$(native "$work/project.json")")" = "load-at-edit armed" ] ||
    fail "mvhost could not arm the load"
  open_list
  click "$list_x" "$(init_patch_y)"
  wait_count "^load (ok|failed)$" 1
  grep -qxF "load ok" "$work/out" || fail "the host could not load its project"

  # Init Patch's n gestures, the last Gain's: the value that crossed the
  # load (the default), then the project's, then its end. Nothing after it.
  values_told() { grep -E "^edit value " "$work/out" | sed -n "$1p" | cut -d' ' -f4-; }
  [ "$(values_told "$n")" = "${default_gain_normalized#get Gain } Gain" ] ||
    fail "Init Patch's value $n is not Gain's default: $(values_told "$n")"
  expected=$(printf 'edit begin Gain\nedit value %s Gain\nedit value %s Gain\nedit end Gain' \
    "${default_gain_normalized#get Gain }" "${project_gain#get Gain }")
  [ "$(edits_of Gain)" = "$expected" ] || fail "the host last heard of Gain:
$(edits_of Gain)
instead of
$expected"
  # Every chance for a leftover gesture: frames, the host's reads.
  frames 10
  for _ in 1 2 3; do state >/dev/null; done
  [ "$(gestures begin)" = "$n" ] || fail "Init Patch made $(gestures begin) gestures, not $n"
  [ "$(gestures end)" = "$n" ] || fail "Init Patch ended $(gestures end) of its $n gestures"
  [ "$(grep -cE '^edit value ' "$work/out")" = $((n + 1)) ] || fail "the host heard other values"
  [ "$(ask "values " values)" = "$project_values" ] || fail "the plug-in's values are not the project's"
  [ "$(state_value 'json.loads(s["fields"]["curpre"])')" = "$project_preset" ] || fail "the project's preset is not current"
  project_pool_stands_then_pass
fi

# 2. Init Patch from the list: at once, or queued behind Wide's slow load
# with the editor sent away right after.
if [ "$mode" != open ]; then
  open_list
  click "$list_x" "$(preset_y 2)"
  frames
fi
open_list
click "$list_x" "$(init_patch_y)"
if [ "$mode" != open ]; then
  frames 2  # the click is taken: Init Patch waits on the queue
  if [ "$mode" != hide ]; then
    send close
    wait_count "^closed$" 1
  else
    send hide
    wait_count "^hidden$" 1
  fi
  # Nothing of Init Patch reached the host before the editor went: the load
  # still decoded, so what follows happens with the editor away.
  away_line=$(grep -nE "^(closed|hidden)$" "$work/out" | head -1 | cut -d: -f1)
  [ "$(head -n "$away_line" "$work/out" | grep -cE '^edit begin ' || true)" = 0 ] ||
    fail "Init Patch ran before the editor went (the slow load was not slow enough)"
  editor_away=1
fi
if [ "$mode" = load ]; then
  # The host's load comes while Wide decodes: it waits for that change,
  # then drops what was queued after it.
  [ "$(ask "load " load "$work/project.json")" = "load ok" ] || fail "the host could not load its project"
  [ "$(head -n "$(grep -nE '^load ' "$work/out" | head -1 | cut -d: -f1)" "$work/out" | grep -cE '^edit begin ' || true)" = 0 ] ||
    fail "Init Patch made gestures before the host's load"
  # Every chance for a leftover Init Patch: the host's reads, the editor back.
  for _ in 1 2 3; do state >/dev/null; done
  send open
  editor_opened 2
  editor_away=0
  frames 10
  [ "$(gestures begin)" = 0 ] || fail "Init Patch made $(gestures begin) gestures after the host's load"
  [ "$(state_value 's["params"]["gain"]["f32"]')" = "$warm_gain" ] || fail "the project's Gain did not stand"
  [ "$(state_value 'json.loads(s["fields"]["curpre"]).replace("\\", "/").endswith("/Warm.mvp")')" = True ] ||
    fail "the project's preset is not current"
  project_pool_stands_then_pass
fi
if [ "$mode" = badload ]; then
  printf '{"version": "1.3.1", "params": {' >"$work/broken.json"
  [ "$(ask "load " load "$work/broken.json")" = "load failed" ] || fail "the host loaded bytes that cannot be read"
  grep -qF "Could not load the plug-in state: " "$work/err" || fail "the failed load was not logged"
  expected_log="Could not load the plug-in state: "
fi
[ -z "$wine" ] || wait_count "^edit end " 438
wait_state 'json.loads(s["fields"]["curpre"]) == ""' True "whether no preset is current after Init Patch"
# Within a float's rounding: the default goes to the host in normalized form.
wait_state "abs(s['params']['gain']['f32'] - $default_gain) <= 1e-6 * $default_gain" True \
  "whether Gain is back at its default, $default_gain,"
wait_state 'json.loads(s["fields"]["flpool"])' "[]" "the pool after Init Patch"
wait_count "^edit end " 438
[ "$(gestures begin)" = 438 ] || fail "Init Patch made $(gestures begin) gestures"
grep -m1 -E "^edit begin " "$work/out" | grep -qE " On/Off$" || fail "the first gesture is not On/Off's"

# 3. The host changes Gain while the editor is away; the editor comes back
# and changes nothing.
if [ "$mode" != open ]; then
  [ "$(ask "set Gain" set 0.9 Gain)" = "set Gain ok" ] || fail "the host could not set Gain"
  host_gain=$(state_value 's["params"]["gain"]["f32"]')
  [ "$host_gain" != "$default_gain" ] || fail "the host's Gain did not change"
  if [ "$mode" != hide ]; then
    send open
    editor_opened 2
  else
    send show
    wait_count "^shown$" 1
  fi
  editor_away=0
  frames 10
  [ "$(state_value 's["params"]["gain"]["f32"]')" = "$host_gain" ] || fail "the editor undid the host's Gain"
  [ "$(state_value 'json.loads(s["fields"]["curpre"])')" = "" ] || fail "a preset became current again"
  [ "$(gestures begin)" = 438 ] || fail "the editor made gestures after it came back"
fi

quit_host
if grep -qiE "wrong thread|assert|exception" "$work/err"; then fail "errors were logged"; fi
if [ -n "$wine" ]; then
  # VST3: the editor's class and the timer's were seen, and are gone.
  [ "$format" != vst3 ] || grep -qE "^plugin window classes=2$" "$work/out" ||
    fail "mvhost did not see both window classes: $(grep -E '^plugin window classes=' "$work/out")"
  unloaded_cleanly
fi
echo "PASS: $format $mode${wine:+ under Wine}"
