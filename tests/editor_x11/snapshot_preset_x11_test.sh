#!/usr/bin/env bash
# The snapshot panel, the morph fader and the preset bar of the built
# plug-in under a virtual X server, driven through mvhost --editor, xdotool
# and the real file dialog (zenity).
#
#   snapshot_preset_x11_test.sh MVHOST PLUGIN FORMAT
#
# Checks: two slots stored with different settings (set by the host), then
# the fader dragged to its right end gives the host the right slot's values;
# Save As through the file dialog writes the preset into the preset folder
# (a private HOME), and the arrows step through that folder, wrapping around;
# the preset list and the more menu open beside their buttons, and a second
# click on a button closes its popup and runs nothing.
# The widgets are found by their colours (store buttons, name field, the
# popups' background), so the checks do not depend on the rows above them.
# Exits 77 (skipped) when Xvfb, xdotool, zenity or python3 is missing.
set -euo pipefail

mvhost=$1 plugin=$2 format=$3
here=$(dirname "$0")
# shellcheck source=x11_harness.sh
. "$here/x11_harness.sh"
require_tools Xvfb xdotool zenity python3

# The user's folders are the test's own: presets land in
# $HOME/Documents/Brenvolt/Morvane/Presets.
export HOME="$work/home"
unset XDG_CONFIG_HOME XDG_DOCUMENTS_DIR XDG_DATA_HOME
mkdir -p "$HOME"
presets="$HOME/Documents/Brenvolt/Morvane/Presets"

start_display
start_host "$mvhost" "$plugin" "$format"
wait_opened 1 840 700
frames

# ---- Where things are, from the window's colours ----
mapfile -t stores < <(locate 175 90 85 18 30 18 30)
[ "${#stores[@]}" -eq 2 ] || fail "expected two store buttons, found: ${stores[*]:-none}"
read -r lx0 ly0 lx1 ly1 <<<"${stores[0]}"
read -r rx0 _ rx1 _ <<<"${stores[1]}"
store_y=$(((ly0 + ly1) / 2))
left_store_x=$(((lx0 + lx1) / 2)) right_store_x=$(((rx0 + rx1) / 2))
# The fader runs from 88.5 to 288.5 points right of the left store button's
# centre, level with it (the panel's own layout).
fader_left=$((left_store_x + 89)) fader_right=$((left_store_x + 288))
mapfile -t fields < <(locate 28 28 31 250 270 28 36)
[ "${#fields[@]}" -ge 1 ] || fail "the preset name field was not found"
read -r nx0 ny0 nx1 ny1 <<<"${fields[-1]}"
bar_y=$(((ny0 + ny1) / 2))
previous_x=$((nx0 - 72)) next_x=$((nx0 - 32)) more_x=$((nx0 + 408))
# The more menu: 170 wide, right edges aligned, 4 below the button or, with
# no room there, 4 above it; four rows of 22 points every 25 inside its
# 6-point margins. "Save As..." is the third.
menu_height=$((2 * 6 + 4 * 25 - 3))
menu_top=$((ny1 + 1 + 4))
[ $((menu_top + menu_height)) -le 700 ] || menu_top=$((ny0 - 4 - menu_height))
save_as_x=$((nx0 + 424 - 85)) save_as_y=$((menu_top + 6 + 2 * 25 + 11))

# ---- Host-side values ----
set_param() { ask "set $2 " set "$1" "$2" | grep -q " ok$" || fail "could not set $2"; }
get_param() { ask "get $1 " get "$1" | awk '{print $NF}'; }
last_edit() { grep -E "^edit value [0-9]+ [^ ]+ $1\$" "$work/out" | tail -1 | awk '{print $4}'; }
same() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d < 1e-4) }'; }

# 1. Two slots with different settings: the left (slot 1) from one set of
# host values, the right (slot 9) from another.
set_param 0.25 Pan
set_param 0.3 Amp
click "$left_store_x" "$store_y"
wait_count "^edit end [0-9]+ Morph Enabled\$" 1
set_param 0.75 Pan
set_param 0.8 Amp
right_pan=$(get_param Pan) right_amp=$(get_param Amp)
click "$right_store_x" "$store_y"
wait_count "^edit end [0-9]+ Morph Enabled\$" 2
set_param 0.5 Pan  # the live value differs from both slots now
set_param 0.5 Amp

# 2. The fader dragged from its left end to beyond its right end.
x_input mousemove --window "$host_window" "$((fader_left + 1))" "$store_y" mousedown 1
for x in $(seq $((fader_left + 21)) 20 $((fader_right + 40))); do
  x_input mousemove --window "$host_window" "$x" "$store_y"
  frames 1
done
x_input mouseup 1
wait_count "^edit end [0-9]+ Morph Slider\$" 1
frames
[ "$(get_param "Morph Slider")" != 0 ] || fail "the fader did not move"
same "$(last_edit Pan)" "$right_pan" || fail "Pan reached the host as $(last_edit Pan), not $right_pan"
same "$(last_edit Amp)" "$right_amp" || fail "Amp reached the host as $(last_edit Amp), not $right_amp"
same "$(get_param Pan)" "$right_pan" || fail "the plug-in's Pan is $(get_param Pan), not $right_pan"

# 3. Save As through the real file dialog, twice: Pad, then Warm.
# The dialog may map before it takes keys (a loaded machine): while the file
# is not written and the dialog is still up, the name is typed again.
save_as() {
  local name=$1 dialog="" end
  click "$more_x" "$bar_y"
  frames
  click "$save_as_x" "$save_as_y"
  end=$((SECONDS + wait_seconds))
  while [ -z "$dialog" ] && [ $SECONDS -lt $end ]; do
    dialog=$(xdotool search --onlyvisible --class zenity 2>/dev/null | head -1 || true)
    [ -n "$dialog" ] || nap 0.1
  done
  [ -n "$dialog" ] || fail "no file dialog opened for $name"
  for _ in 1 2 3 4 5; do
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    xdotool key --window "$dialog" ctrl+a
    xdotool type --delay 20 "$name"
    xdotool key --window "$dialog" Return
    end=$((SECONDS + 15))
    while [ ! -f "$presets/$name.mvp" ] && [ $SECONDS -lt $end ]; do
      xdotool search --onlyvisible --class zenity >/dev/null 2>&1 || break
      nap 0.1
    done
    [ -f "$presets/$name.mvp" ] && break
    xdotool search --onlyvisible --class zenity >/dev/null 2>&1 || break
  done
  wait_lines "$presets/$name.mvp" . 1 || fail "Save As did not write $presets/$name.mvp ($(ls -A "$presets" 2>&1))"
  frames
}
set_param 0.2 Pan
pad_pan=$(get_param Pan)
save_as Pad
set_param 0.9 Pan
warm_pan=$(get_param Pan)
save_as Warm
grep -q '"pan"' "$presets/Warm.mvp" || fail "Warm.mvp holds no parameters"
# The save names Warm the current preset just after writing its file.
wait_state 'json.loads(s["fields"].get("curpre", "\"\"")).endswith("Warm.mvp")' True "whether Warm is the current preset"

# 4. The arrows step through the folder (Pad, Warm), wrapping at both ends;
# the current preset is Warm after its save.
step() {
  local x=$1 want=$2 name=$3
  click "$x" "$bar_y"
  local end=$((SECONDS + wait_seconds))
  while [ $SECONDS -lt $end ]; do same "$(get_param Pan)" "$want" && return 0; frames 2; done
  fail "stepping did not load $name (Pan is $(get_param Pan), not $want)"
}
step "$next_x" "$pad_pan" Pad         # next after the last: the first
step "$next_x" "$warm_pan" Warm
step "$previous_x" "$pad_pan" Pad
step "$previous_x" "$warm_pan" Warm   # previous before the first: the last

# 5. Each popup opens above its button (no room below the bar) and a second
# click on the button closes it and runs no row: no load, no Init Patch
# (both would change Pan), no Save (which would rewrite Warm.mvp).
set_param 0.33 Pan
loose_pan=$(get_param Pan)
saved=$(md5sum <"$presets/Warm.mvp")
popup_button() {
  local x=$1 width=$2 what=$3 popups top
  click "$x" "$bar_y"
  frames
  mapfile -t popups < <(locate 28 28 31 $((width - 4)) $((width + 4)) 60 400)
  [ "${#popups[@]}" -eq 1 ] || fail "the $what did not open once: ${popups[*]:-none}"
  read -r _ _ _ top <<<"${popups[0]}"
  [ "$top" -lt "$ny0" ] || fail "the $what covers its button (it ends at $top, the button starts at $ny0)"
  click "$x" "$bar_y"
  frames
  mapfile -t popups < <(locate 28 28 31 $((width - 4)) $((width + 4)) 60 400)
  [ "${#popups[@]}" -eq 0 ] || fail "the $what stayed open: ${popups[*]}"
}
popup_button $(((nx0 + nx1) / 2)) 260 "preset list"
popup_button "$more_x" 170 "more menu"
same "$(get_param Pan)" "$loose_pan" || fail "a popup row ran: Pan is $(get_param Pan), not $loose_pan"
[ "$(md5sum <"$presets/Warm.mvp")" = "$saved" ] || fail "Save ran: Warm.mvp was written again"

quit_host
if grep -qiE "assert|exception" "$work/err"; then fail "errors were logged"; fi
echo "PASS: $format"
