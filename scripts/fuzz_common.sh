# Shared by fuzz_smoke.sh and fuzz_long.sh: building the fuzz targets with
# clang-16 (libFuzzer, ASan + UBSan) into build-fuzz, making their seed
# corpora, and running one target.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
fuzz_dir="$root/build-fuzz"
fuzz_targets=(preset_file pool_list quant_toml config_file host_state_json clap_state wav_reader audio_loader)
jobs=${JOBS:-$(nproc)}
# Stack traces with names, when a symbolizer is installed.
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && command -v llvm-symbolizer >/dev/null; then
  export ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer)
fi

build_fuzz() {
  cmake -S "$root" -B "$fuzz_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=12 \
    -DMORVANE_FUZZ=ON -DMORVANE_BUILD_TESTS=OFF -DMORVANE_BUILD_BENCH=OFF >/dev/null
  cmake --build "$fuzz_dir" -j "$jobs" --target fuzz_all mvtool
}

# Seeds: the small texts kept in fuzz/seeds, states and presets written by
# the built code, audio files made by ffmpeg, and files whose tags, pictures
# and tables claim more than they hold (written by the audio loader target).
make_seeds() {
  local seeds="$fuzz_dir/seeds"
  rm -rf "$seeds"
  mkdir -p "$seeds"
  for t in "${fuzz_targets[@]}"; do mkdir -p "$seeds/$t"; done
  cp -r "$root"/fuzz/seeds/* "$seeds/"
  MORVANE_FUZZ_WRITE_SEEDS="$seeds/clap_state" "$fuzz_dir/fuzz/fuzz_clap_state" >/dev/null 2>&1
  MORVANE_FUZZ_WRITE_SEEDS="$seeds/audio_loader" "$fuzz_dir/fuzz/fuzz_audio_loader" >/dev/null 2>&1
  cp "$seeds/clap_state/"* "$seeds/host_state_json/"
  cp "$seeds/host_state_json/small_state.json" "$seeds/clap_state/"
  "$fuzz_dir/tools/mvtool" preset write "$seeds/preset_file/default.mvp" --set densty=0.25 >/dev/null 2>&1
  local audio=(
    "wav:0:-c:a pcm_s16le -ac 1" "wav:0:-c:a pcm_s24le -ac 2" "wav:0:-c:a pcm_f32le -ac 1"
    "wav:0:-c:a pcm_u8 -ac 1" "wav:0:-c:a adpcm_ms -ac 1" "aiff:1:-c:a pcm_s16be -ac 2"
    "flac:3:-c:a flac -ac 1" "mp3:5:-c:a libmp3lame -ac 1 -b:a 32k" "m4a:4:-c:a aac -ac 1 -b:a 24k")
  local i=0
  for spec in "${audio[@]}"; do
    local ext=${spec%%:*} rest=${spec#*:}
    local index=${rest%%:*} codec=${rest#*:}
    local file="$seeds/audio_$i.$ext"
    # shellcheck disable=SC2086
    if ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:duration=0.05" \
         -ar 8000 $codec "$file"; then
      [ "$ext" = wav ] && cp "$file" "$seeds/wav_reader/"
      # The loader target's first byte picks the extension (low three bits).
      { printf "\\x$(printf %02x "$index")"; cat "$file"; } > "$seeds/audio_loader/audio_$i"
    fi
    rm -f "$file"
    i=$((i + 1))
  done
}

# run_target NAME SECONDS [extra libFuzzer flags]: runs from the target's
# corpus (build-fuzz/corpus/NAME, grown from the seeds); crashes, sanitizer
# reports and inputs slower than ten seconds (a hang or a runaway) end it
# with a failure and leave the input in build-fuzz/artifacts/NAME/. Prints
# the executions run. Ten, not one: FFmpeg's probe of a malformed file
# tries demuxer after demuxer, and ASan on a loaded two-core machine makes
# that slow.
run_target() {
  local name=$1 seconds=$2
  shift 2
  local corpus="$fuzz_dir/corpus/$name" artifacts="$fuzz_dir/artifacts/$name" log="$fuzz_dir/logs/$name.log"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  local status=0
  (cd "$fuzz_dir" && "$fuzz_dir/fuzz/fuzz_$name" "$corpus" "$fuzz_dir/seeds/$name" \
     -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
     -artifact_prefix="$artifacts/" -print_final_stats=1 "$@") >"$log" 2>&1 || status=$?
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  if [ "$status" -ne 0 ] || grep -qE '^(==[0-9]+==ERROR|SUMMARY: (Address|UndefinedBehavior|Leak)Sanitizer)|runtime error:' "$log"; then
    echo "fuzz $name: FAILED after ${runs:-?} executions (log: $log)"
    grep -E 'ERROR|runtime error|SUMMARY|Test unit written|ALARM|fuzz check' "$log" | head -20
    return 1
  fi
  echo "fuzz $name: ${runs:-0} executions in ${seconds}s, nothing found"
}
