#!/usr/bin/env bash
# Smoke run of every fuzz target: builds them (clang-16, libFuzzer, ASan +
# UBSan) into build-fuzz, makes the seed corpora and runs each target for a
# fixed time (default 15 s; argument 1 changes it). Fails on any crash,
# sanitizer report or input slower than ten seconds. The mutations follow a
# fixed seed (FUZZ_SEED, 1 by default), so that a run fails again on the
# same inputs; scripts/fuzz_long.sh explores with fresh ones.
set -euo pipefail
source "$(dirname "$0")/fuzz_common.sh"
seconds=${1:-15}
build_fuzz
make_seeds
failed=0
for t in "${fuzz_targets[@]}"; do run_target "$t" "$seconds" -seed="${FUZZ_SEED:-1}" || failed=1; done
exit $failed
