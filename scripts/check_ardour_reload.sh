#!/usr/bin/env bash
# Ardour, headless, reloads a session that plays Morvane (VST3) with Gain and
# Density changed: it must read the saved values from the plug-in while its
# engine runs, and save them again. Ardour 7.3's headless runner can crash on
# its own while closing a session, so each step writes its result first and
# is judged by that, not by its exit status.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bundle=${1:-"$root/build/Morvane.vst3"}
runner=/usr/bin/ardour7-lua
scanner=/usr/lib/ardour7/ardour-vst3-scanner
for tool in "$runner" "$scanner"; do
  if [ ! -x "$tool" ]; then
    echo "check_ardour_reload: $tool is missing (Debian package ardour)" >&2
    exit 1
  fi
done
fail() {
  echo "check_ardour_reload: FAILED: $1" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Ardour keeps its configuration and plug-in cache under $HOME: a fresh one,
# with the bundle where Ardour looks for VST3 plug-ins.
export HOME="$work/home"
mkdir -p "$HOME/.vst3"
ln -s "$(cd "$bundle" && pwd)" "$HOME/.vst3/Morvane.vst3"
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 "$scanner" -f -q "$HOME/.vst3/Morvane.vst3" ||
  fail "Ardour's scanner refused the bundle"

export MV_SESSION_DIR="$work/session" MV_SESSION_NAME=reload
export MV_GAIN=0.3 MV_DENSITY=0.5  # normalized; the defaults are about 0.620 and 0.072
run_step() {  # script, result file
  MV_RESULT="$2" timeout 180 "$runner" "$root/scripts/ardour/$1" >"$work/$1.log" 2>&1 || true
  [ -s "$2" ] || { cat "$work/$1.log"; fail "$1 wrote no result"; }
}
run_step save_session.lua "$work/saved.txt"
grep -qx saved "$work/saved.txt" || fail "the session was not made: $(cat "$work/saved.txt")"
run_step reload_session.lua "$work/reloaded.txt"
cat "$work/reloaded.txt"
grep -qx done "$work/reloaded.txt" || fail "the reload did not finish"
for want in "shown Gain 0.300000" "shown Density 0.500000" "saved Gain 0.300000" "saved Density 0.500000"; do
  grep -qx "$want" "$work/reloaded.txt" || fail "expected '$want'"
done
echo "check_ardour_reload: Ardour reads and saves the values of the reloaded session"
