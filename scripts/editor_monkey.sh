#!/usr/bin/env bash
# The seeded editor monkey for as long as asked, both formats in turn, each
# round with the next seed; stops at the first finding (its seed reproduces
# it). BUILD chooses the build tree (default build; build-asan for the
# sanitizer build, whose leak checks stay off for Mesa's driver as in
# scripts/sanitize.sh).
# Usage: scripts/editor_monkey.sh SECONDS [SEED]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
total=${1:?usage: $0 SECONDS [SEED]}
seed=${2:-1}
build=${BUILD:-$root/build}
round=${ROUND_SECONDS:-300}
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=0:detect_leaks=0:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
end=$((SECONDS + total))
while [ $SECONDS -lt $end ]; do
  for format in clap vst3; do
    left=$((end - SECONDS))
    [ $left -gt 0 ] || break
    plugin=$build/checked/Morvane.clap
    [ $format = vst3 ] && plugin=$build/checked/Morvane.vst3
    python3 "$root/tests/editor_monkey/editor_monkey.py" --mvhost "$build/tools/mvhost" --plugin "$plugin" \
      --format $format --seconds $((left < round ? left : round)) --seed "$seed"
  done
  seed=$((seed + 1))
done
