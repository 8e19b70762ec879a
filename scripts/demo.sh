#!/usr/bin/env bash
# The main job: sets up, builds, installs the plug-in (~/.clap/Morvane.clap,
# ~/.vst3/Morvane.vst3) and renders five seconds of a held chord with the
# embedded default grain through the installed plug-in, once loaded as CLAP
# and once as VST3, into out/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
cmake --install "$root/build"
mkdir -p "$root/out"
chord="0:on:48 0:on:55 0:on:60 0:on:64 4.5s:off:48 4.5s:off:55 4.5s:off:60 4.5s:off:64"
"$root/build/tools/mvhost" --format clap --plugin "$HOME/.clap/Morvane.clap" \
  --rate 48000 --block 512 --channels 2 --seconds 5 --notes "$chord" \
  --out "$root/out/morvane_chord_clap.wav"
"$root/build/tools/mvhost" --format vst3 --plugin "$HOME/.vst3/Morvane.vst3" \
  --rate 48000 --block 512 --channels 2 --seconds 5 --notes "$chord" \
  --out "$root/out/morvane_chord_vst3.wav"
