# Sourced by .ci/run: `stage NAME COMMAND...` runs one stage and notes its
# wall time; the times are printed when the run ends, green, red or
# interrupted (the stage then running is shown as unfinished).
stage_times=() stage_name="" stage_start=0
stage_time() {  # name, start, note
  printf '%-22s %3d:%02d%s' "$1" $(((SECONDS - $2) / 60)) $(((SECONDS - $2) % 60)) "$3"
}
stage() {
  local status=0
  stage_name=$1 stage_start=$SECONDS
  shift
  echo "==== $stage_name"
  "$@" || status=$?
  stage_times+=("$(stage_time "$stage_name" "$stage_start" "$([ "$status" -eq 0 ] || echo "  FAILED ($status)")")")
  stage_name=""
  return "$status"
}
print_stage_times() {
  echo "==== stage wall times (min:s)"
  [ ${#stage_times[@]} -eq 0 ] || printf '%s\n' "${stage_times[@]}"
  [ -z "$stage_name" ] || stage_time "$stage_name" "$stage_start" "  unfinished"$'\n'
  stage_time total 0 ""
  echo
}
trap print_stage_times EXIT
