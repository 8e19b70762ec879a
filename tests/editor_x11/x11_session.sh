# Shared by the editor's Xvfb tests (sourced): a virtual X server of our own,
# mvhost --editor reading commands from a pipe, and helpers to wait for its
# output, read pixels and click. The caller sets `work` (a fresh temporary
# folder) before sourcing and calls start_xvfb, then start_mvhost.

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
  cat "$work/out" 2>/dev/null || true
  echo "---- mvhost errors ----"
  cat "$work/err" 2>/dev/null || true
  exit 1
}
# Exits 77 (skipped) when a tool is missing.
require_tools() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIPPED: $tool is not installed (scripts/packages.txt lists it)"
      exit 77
    fi
  done
}

# A display of our own; Xvfb writes its number once it is ready.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -1 "$work/display")"
  unset WAYLAND_DISPLAY
}

# start_mvhost MVHOST PLUGIN FORMAT [EXTRA ARGS...]
start_mvhost() {
  local mvhost=$1 plugin=$2 format=$3
  shift 3
  mkfifo "$work/in"
  "$mvhost" --format "$format" --plugin "$plugin" --editor --commands "$@" \
    <"$work/in" >"$work/out" 2>"$work/err" &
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
# Sends a command and prints the last answer line starting with PREFIX.
ask() {
  local prefix=$1 n
  shift
  n=$(grep -cF "$prefix" "$work/out" || true)
  send "$@"
  wait_count "^$(printf '%s' "$prefix" | sed 's/[][\.*^$]/\\&/g')" $((n + 1))
  grep -F "$prefix" "$work/out" | tail -1
}
# Prints "R G B" of the window's pixel at X Y.
pixel() { ask "pixel $1 $2 " pixel "$1" "$2" | cut -d' ' -f4-; }
# Lets a few frames pass (a frame every 15 ms).
frames() { sleep 0.25; }
click() { xdotool mousemove --window "$host_window" "$1" "$2" click 1; }

# Waits for the editor's window; sets host_window.
wait_opened() {
  wait_count "^opened " "${1:-1}"
  host_window=$(xdotool search --name "mvhost editor" | head -1)
}

# Ends the session: quit, then no thread of ours may be left.
quit_mvhost() {
  send quit
  exec 7>&-
  for _ in $(seq 200); do kill -0 "$host_pid" 2>/dev/null || break; sleep 0.05; done
  wait "$host_pid" || fail "mvhost exited with status $?"
  host_pid=""
  grep -qE "^unloaded threads=0$" "$work/out" || fail "the plug-in left threads running"
}
