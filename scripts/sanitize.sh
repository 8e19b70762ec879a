#!/usr/bin/env bash
# Sanitizer runs of the test suite (g++):
#   asan: the whole suite built with AddressSanitizer + UndefinedBehaviorSanitizer
#         into build-asan; each test binary runs whole (one start each), the
#         first report ends the binary that made it.
#   tsan: the threaded suites built with ThreadSanitizer into build-tsan.
# Usage: scripts/sanitize.sh [asan|tsan|tsan-stress|all]   (default all)
# JOBS sets the build and test parallelism (default: the number of cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
what=${1:-all}
jobs=${JOBS:-$(nproc)}

# The threaded suites: the wrappers' instance runner, the plug-in driven by a
# host (restores during processing), the editor's file threads and error
# dialogs, a host's loads beside the UI thread's work, and the two-thread
# stress host (test_stress: states restored on one thread while another
# processes; alone: scripts/sanitize.sh tsan-stress).
tsan_targets=(test_wrapper test_host test_ui test_editor test_platform test_utilities test_stress)
tsan_tests='^(InstanceRunner|HostStateHandle|HostLoad|HostTeardown|HostUiThread|OffThreadLoad|EditorFrame\.AHost|QueuedSettingsSave|QueuedPoolApply|Formats/BothFormats|Formats/StressHost|PresetCommands|QueuedStateChanges|PoolDialogs|QuantFile|EditorState|ErrorDialog|Threads)'

# Line tables only: stack traces still name every line. ASan at -O0 (40%
# less compile time than -O1, and no access optimised away before it is
# checked); TSan at -O1, as its threaded tests run long. Unity (jumbo)
# builds: each header parsed once per batch of sources instead of once per
# source.
configure() {  # dir, optimisation, flags, more cmake options...
  local dir=$1 opt=$2 flags=$3
  shift 3
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_BUILD_BENCH=OFF \
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=12 \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="$opt -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$opt -g1 -DNDEBUG" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" -DCMAKE_MODULE_LINKER_FLAGS="$flags" "$@" >/dev/null
}

run_asan() {
  local dir="$root/build-asan"
  # Each test binary runs whole: an instrumented program takes about a
  # second to start, longer than most of its cases.
  configure "$dir" -O0 "-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
    -DMORVANE_TEST_WHOLE_BINARIES=ON
  cmake --build "$dir" -j "$jobs"
  rm -rf "$dir/test-results"
  export ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300 -E 'x11_')
  python3 "$root/tests/count_results.py" "$dir/test-results" "ASan + UBSan"
  # The editor under Xvfb: Mesa's GL driver keeps allocations it never frees
  # and reports them from a module it has unloaded, so leak checking is off
  # there; every other check stays on.
  (cd "$dir" && ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" ctest --output-on-failure -j "$jobs" --timeout 300 -R 'x11_')
}

run_tsan() {  # test name pattern
  local dir="$root/build-tsan"
  configure "$dir" -O1 "-fsanitize=thread -fno-omit-frame-pointer"
  cmake --build "$dir" -j "$jobs" --target morvane_plugin morvane_plugin_checked mvtool "${tsan_targets[@]}"
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300 -R "$1")
}

case "$what" in
  asan) run_asan ;;
  tsan) run_tsan "$tsan_tests" ;;
  tsan-stress) run_tsan '^Formats/StressHost' ;;
  all) run_asan; run_tsan "$tsan_tests" ;;
  *) echo "usage: $0 [asan|tsan|tsan-stress|all]" >&2; exit 2 ;;
esac
