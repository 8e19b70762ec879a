#!/usr/bin/env bash
# Long fuzzing: scripts/fuzz_long.sh SECONDS [TARGET...] runs each target (all
# by default) for SECONDS, keeping what it learns in build-fuzz/corpus/TARGET
# for the next run; findings go to build-fuzz/artifacts/TARGET/.
# Targets: preset_file pool_list quant_toml config_file host_state_json
#          clap_state wav_reader audio_loader
set -euo pipefail
source "$(dirname "$0")/fuzz_common.sh"
if [ $# -lt 1 ]; then
  sed -n '2,7p' "$0" >&2
  exit 2
fi
seconds=$1
shift
[ $# -gt 0 ] && fuzz_targets=("$@")
build_fuzz
make_seeds
failed=0
for t in "${fuzz_targets[@]}"; do run_target "$t" "$seconds" || failed=1; done
exit $failed
