#!/usr/bin/env bash
# The editor's Xvfb tests (ctest names with x11_) run RUNS times in a row
# in each given build tree while stress-ng keeps two CPU workers per core
# busy: they must never fail on a loaded machine. A tree whose name holds
# "asan" runs with the options of scripts/sanitize.sh.
#
#   scripts/window_tests_soak.sh RUNS BUILD_DIR...
#
# CORES (e.g. 0,1) pins the tests and the load to those cores; JOBS sets
# ctest's parallelism (default: the number of cores used). Logs of failed
# runs are kept in BUILD_DIR/soak/. Exits 1 if any run failed.
set -euo pipefail
if [ $# -lt 2 ]; then
  sed -n '2,11p' "$0" >&2
  exit 2
fi
runs=$1
shift
command -v stress-ng >/dev/null || { echo "stress-ng is missing (scripts/packages.txt lists it)" >&2; exit 1; }
pin=()
cores=$(nproc)
if [ -n "${CORES:-}" ]; then
  pin=(taskset -c "$CORES")
  cores=$("${pin[@]}" nproc)
fi
jobs=${JOBS:-$cores}

"${pin[@]}" stress-ng --cpu $((2 * cores)) --quiet &
load_pid=$!
trap 'kill "$load_pid" 2>/dev/null || true; wait "$load_pid" 2>/dev/null || true' EXIT

failed=0
for dir in "$@"; do
  dir=$(cd "$dir" && pwd)
  mkdir -p "$dir/soak"
  env=()
  case "$(basename "$dir")" in
    *asan*) env=(ASAN_OPTIONS=halt_on_error=1:detect_leaks=0:detect_stack_use_after_return=1:strict_string_checks=1
                 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1) ;;
  esac
  green=0
  for run in $(seq "$runs"); do
    log="$dir/soak/run_$run.log"
    start=$SECONDS
    if (cd "$dir" && env "${env[@]}" "${pin[@]}" ctest -R 'x11_' -j "$jobs" --timeout 600 --output-on-failure) >"$log" 2>&1; then
      green=$((green + 1))
      rm -f "$log"
      echo "$(basename "$dir") run $run: green ($((SECONDS - start)) s)"
    else
      failed=1
      echo "$(basename "$dir") run $run: FAILED ($((SECONDS - start)) s): $(grep -E '\(Failed\)|\(Timeout\)' "$log" | tr -s ' ' | tr '\n' ';') log: $log"
    fi
  done
  echo "$(basename "$dir"): $green of $runs runs green"
done
exit $failed
