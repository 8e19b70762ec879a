#!/usr/bin/env bash
# A host frees the DLL while the plug-in's message box (on a thread of its
# own) is open, the user then closes the box, and the host loads the DLL
# again (tests/windows/unload_probe.cpp says how). Run under Wine on the X
# display scripts/test_windows.sh starts; exits 77 (skipped) without one.
#
#   unload_wine_test.sh WINE PROBE PLUGIN FORMAT WORK
set -euo pipefail
wine=$1 probe=$2 plugin=$3 format=$4 work=$5
if [ -z "${DISPLAY:-}" ]; then
  echo "SKIPPED: no X display for Wine's message box (scripts/test_windows.sh starts one)"
  exit 77
fi
rm -rf "$work" && mkdir -p "$work"
# The probe waits for each event itself (60 s at most each); a host that
# hangs in the loader never ends on its own.
status=0
timeout -k 10 "${UNLOAD_TEST_LIMIT:-300}" "$wine" "$probe" "$format" "$plugin" "$work/legacy folder" >"$work/out" 2>&1 || status=$?
cat "$work/out"
if [ "$status" = 124 ] || [ "$status" = 137 ]; then
  echo "FAIL: $format: the host hung (ended after ${UNLOAD_TEST_LIMIT:-300} s)"
  exit 1
fi
[ "$status" = 0 ] || { echo "FAIL: $format: the host ended with status $status"; exit 1; }
for line in "plain unload: the library left" "box open" "freed with the box open: resident=1" \
            "box closed" \
            "threads of the plug-in: 0" "loaded again: resident=1"; do
  grep -qxF "$line" "$work/out" || { echo "FAIL: $format: no line \"$line\""; exit 1; }
done
echo "PASS: $format: the host lived on after freeing the DLL under an open message box"
