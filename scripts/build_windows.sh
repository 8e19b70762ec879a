#!/usr/bin/env bash
# Builds the plug-in as a 64-bit Windows DLL on Debian 12: installs the
# cross compiler and Wine, builds the dependencies from Debian's sources
# (cached outside the clone), and cross-builds into ./build-win, leaving
# build-win/Morvane.clap and build-win/Morvane.vst3/Contents/x86_64-win/
# Morvane.vst3 (the same DLL) and the tests, which run under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
bash "$root/scripts/windows_setup.sh"
prefix=$(JOBS=$jobs bash "$root/scripts/windows_deps.sh" | tail -n 1)

# The tests are listed by running them, under Wine, as they are built.
source "$root/scripts/windows_wine.sh"
wine_start
trap wine_stop EXIT
# A tree configured against another dependency prefix (MORVANE_WIN_DEPS
# changed, or a rebuilt prefix) keeps the old library paths in its cache:
# configure it afresh.
cache="$root/build-win/CMakeCache.txt"
if [ -f "$cache" ] && [ "$(sed -n 's/^IMGUI_STATIC_LIBRARY:FILEPATH=//p' "$cache")" != "$prefix/lib/libimgui.a" ]; then
  rm -f "$cache"
fi
# A unity (jumbo) build, as the sanitizer trees: each heavy header parsed
# once per batch of twelve sources instead of once per source.
cmake -S "$root" -B "$root/build-win" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=12 \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
  -DMORVANE_WIN_DEPS_PREFIX="$prefix" -DMORVANE_BUILD_BENCH=OFF \
  -DMORVANE_LINUX_BUILD_DIR="$root/build"
cmake --build "$root/build-win" -j "$jobs"
