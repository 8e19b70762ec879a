#!/usr/bin/env bash
# Renders the README's demo chord with mvhost's Windows build under Wine
# and with the Linux build, and compares the two: the largest difference
# must stay within the engine goldens' tolerance.
# usage: compare_render.sh WINE MVHOST_EXE PLUGIN FORMAT LINUX_BUILD OUT_DIR
set -euo pipefail
wine=$1 mvhost_exe=$2 plugin=$3 format=$4 linux_build=$5 out=$6
here=$(cd "$(dirname "$0")" && pwd)
linux_plugin=$linux_build/Morvane.clap
[ "$format" = vst3 ] && linux_plugin=$linux_build/Morvane.vst3
if [ ! -x "$linux_build/tools/mvhost" ] || [ ! -e "$linux_plugin" ]; then
  echo "no Linux build in $linux_build to compare with"
  exit 77
fi
chord="0:on:48 0:on:55 0:on:60 0:on:64 4.5s:off:48 4.5s:off:55 4.5s:off:60 4.5s:off:64"
args=(--format "$format" --rate 48000 --block 512 --channels 2 --seconds 5 --notes "$chord")
mkdir -p "$out"
"$wine" "$mvhost_exe" --plugin "$plugin" "${args[@]}" --out "$out/chord_windows_$format.wav"
"$linux_build/tools/mvhost" --plugin "$linux_plugin" "${args[@]}" --out "$out/chord_linux_$format.wav"
python3 "$here/compare_wav.py" "$out/chord_linux_$format.wav" "$out/chord_windows_$format.wav" 1e-5
