#!/usr/bin/env bash
# Builds the Windows DLL (scripts/build_windows.sh) and runs every test that
# is not about the X11 window as a Windows program under Wine, the DLL's
# export and import tables checked and its render compared with the Linux
# build's (./build, when there is one). Each test program runs once, under
# one persistent wineserver; the cases of their XML reports are counted.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
bash "$root/scripts/build_windows.sh"
source "$root/scripts/windows_wine.sh"
wine_start
trap wine_stop EXIT
cd "$root/build-win"
rm -rf test-results
status=0
ctest --output-on-failure -j "$jobs" --timeout 900 || status=$?
python3 "$root/tests/windows/count_results.py" test-results || status=1
exit "$status"
