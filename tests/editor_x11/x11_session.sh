# Shared by the editor's Xvfb tests (sourced): required tools, a work
# folder cleaned up on exit, a display of our own, mvhost --editor with a
# command pipe, and waiting on its output.
#   x11_require TOOL...        exits 77 (skipped) when one is missing
#   x11_start_display          Xvfb; exports DISPLAY
#   x11_start_host ARGS...     mvhost ARGS --commands, stdin from fd 7
#   wait_count PATTERN N, send WORDS..., fail TEXT

work=$(mktemp -d)
xvfb_pid="" host_pid=""
cleanup() {
  exec 7>&- 2>/dev/null || true
  [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "---- mvhost output ----"
  cut -c1-400 "$work/out" 2>/dev/null || true
  echo "---- mvhost errors ----"
  cat "$work/err" 2>/dev/null || true
  exit 1
}

x11_require() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIPPED: $tool is not installed"
      exit 77
    fi
  done
}

# A display of our own; Xvfb writes its number once it is ready.
x11_start_display() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -1 "$work/display")"
  unset WAYLAND_DISPLAY
}

x11_start_host() {
  mkfifo "$work/in"
  "$@" --commands <"$work/in" >"$work/out" 2>"$work/err" &
  host_pid=$!
  exec 7>"$work/in"
}

# Waits until the output has at least N lines matching PATTERN.
wait_count() {
  local pattern=$1 count=$2
  for _ in $(seq 200); do
    [ "$(grep -cE "$pattern" "$work/out" || true)" -ge "$count" ] && return 0
    kill -0 "$host_pid" 2>/dev/null || fail "mvhost ended early waiting for: $pattern"
    sleep 0.05
  done
  fail "timed out waiting for: $pattern"
}
send() { echo "$*" >&7; }
