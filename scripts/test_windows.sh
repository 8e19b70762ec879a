#!/usr/bin/env bash
# Builds the Windows DLL (scripts/build_windows.sh) and runs every test that
# is not about the X11 window as a Windows program under Wine, the DLL's
# export and import tables checked and its render compared with the Linux
# build's (./build, when there is one), and the editor window's tests on an
# X display of our own (Xvfb; Wine's programs and its desktop process all
# use it). Each test program runs once, under one persistent wineserver; the
# cases of their XML reports are counted.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
source "$root/scripts/windows_wine.sh"
wine_display_start
trap wine_display_stop EXIT
bash "$root/scripts/build_windows.sh"
wine_start
trap 'wine_stop; wine_display_stop' EXIT
cd "$root/build-win"
rm -rf test-results
status=0
ctest --output-on-failure -j "$jobs" --timeout 900 || status=$?
python3 "$root/tests/count_results.py" test-results "Under Wine" || status=1
exit "$status"
