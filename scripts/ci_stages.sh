# Sourced by .ci/run: `stage NAME COMMAND...` runs one stage and notes its
# wall time; the times are printed when the run ends, green or red.
stage_times=()
stage() {
  local name=$1 start=$SECONDS status=0
  shift
  echo "==== $name"
  "$@" || status=$?
  stage_times+=("$(printf '%-22s %3d:%02d%s' "$name" $(((SECONDS - start) / 60)) $(((SECONDS - start) % 60)) \
    "$([ "$status" -eq 0 ] || echo "  FAILED ($status)")")")
  return "$status"
}
print_stage_times() {
  echo "==== stage wall times (min:s)"
  printf '%s\n' "${stage_times[@]}"
  printf '%-22s %3d:%02d\n' total $((SECONDS / 60)) $((SECONDS % 60))
}
trap print_stage_times EXIT
