#!/usr/bin/env bash
# A third-party VST3 host checks the built bundle: Ardour's scanner must load
# it without an error and find one instrument with no audio input, one note
# input and the right names.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bundle=${1:-"$root/build/Morvane.vst3"}
scanner=/usr/lib/ardour7/ardour-vst3-scanner
if [ ! -x "$scanner" ]; then
  echo "check_vst3_scan: $scanner is missing (Debian package ardour)" >&2
  exit 1
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# The scanner keeps its cache under $HOME; give it a fresh one.
export HOME
HOME=$(mktemp -d)
status=0
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 "$scanner" -f -v "$bundle" >"$out" 2>&1 || status=$?
cat "$out"
fail() {
  echo "check_vst3_scan: FAILED: $1" >&2
  exit 1
}
[ "$status" -eq 0 ] || fail "the scanner exited with $status"
if grep -qiE '\[(error|warning)\]' "$out"; then fail "the scanner reported an error"; fi
[ "$(grep -c '<VST3Info ' "$out")" -eq 1 ] || fail "expected exactly one plug-in class"
info=$(grep '<VST3Info ' "$out")
for want in 'uid="6D6F7276616E655F7673745F706C7567"' 'name="Morvane"' 'vendor="Brenvolt"' \
            'category="Instrument|Stereo|Granular"' 'version="1.3.1"' 'n_inputs="0"' \
            'n_aux_inputs="0"' 'n_midi_inputs="1"' 'n_midi_outputs="0"'; do
  grep -qF "$want" <<<"$info" || fail "the scan lacks $want"
done
rm -rf "$HOME"
echo "check_vst3_scan: Ardour's scanner accepts the bundle"
