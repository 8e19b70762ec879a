# Shared by the editor's Xvfb tests (sourced): a virtual X server of our
# own, mvhost --editor reading commands from a pipe, and helpers to wait for
# its output, read pixels and click. Sets `work`, `host_pid`, `host_window`.
# Every wait is for an event (a line printed, a window mapped, a file
# written) with a time-out generous enough for a loaded machine and a
# sanitizer build: WAIT_SECONDS (default 90).
# Exits 77 (skipped) when Xvfb or xdotool is missing.

# Exits 77 (skipped) when a tool is missing.
require_tools() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIPPED: $tool is not installed (scripts/packages.txt lists it)"
      exit 77
    fi
  done
}
require_tools Xvfb xdotool

wait_seconds=${WAIT_SECONDS:-90}
work=$(mktemp -d)
xvfb_pid="" host_pid="" host_window=""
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

# A display of our own; Xvfb writes its number once it is ready.
start_display() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  local end=$((SECONDS + wait_seconds))
  while [ ! -s "$work/display" ] && [ $SECONDS -lt $end ]; do sleep 0.05; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -1 "$work/display")"
  unset WAYLAND_DISPLAY
}

# start_host MVHOST PLUGIN FORMAT [EXTRA ARGS...]: the editor, commands on fd 7.
start_host() {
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
  local pattern=$1 count=$2 end=$((SECONDS + wait_seconds))
  while [ $SECONDS -lt $end ]; do
    [ "$(grep -cE "$pattern" "$work/out" || true)" -ge "$count" ] && return 0
    kill -0 "$host_pid" 2>/dev/null || fail "mvhost ended early waiting for: $pattern"
    sleep 0.05
  done
  fail "timed out waiting for: $pattern"
}
# Waits until FILE exists and has at least N lines matching PATTERN; false
# after the time-out.
wait_lines() {
  local file=$1 pattern=$2 count=$3 end=$((SECONDS + wait_seconds))
  while [ $SECONDS -lt $end ]; do
    local n
    n=$(grep -cE "$pattern" "$file" 2>/dev/null || true)
    [ "${n:-0}" -ge "$count" ] && return 0
    sleep 0.05
  done
  return 1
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
# Waits until the editor has drawn a few more frames (its UI timer has
# fired), so it has taken the input sent so far and shows the outcome.
frames() { ask "frames done" frames "${1:-6}" >/dev/null; }
# Waits until the window's pixel at X Y is (is) or is no longer (not) RGB,
# so what the last input brought (possibly after a file read or a dialog on
# another thread) shows; fails with WHAT after the time-out.
#   wait_pixel X Y is|not "RGB" WHAT
wait_pixel() {
  local end=$((SECONDS + wait_seconds)) now
  while :; do
    now=$(pixel "$1" "$2")
    if [ "$3" = is ]; then [ "$now" = "$4" ] && return 0; else [ "$now" != "$4" ] && return 0; fi
    [ $SECONDS -lt $end ] || fail "$5 (the pixel at $1 $2 is $now)"
    frames 2
  done
}
# Sends input through xdotool and ends with a query on the same connection:
# its answer comes after the X server has taken the input and passed it on
# to the editor, so a following "frames" counts frames that saw it (on a
# loaded machine the server may otherwise get to it frames later).
x_input() { xdotool "$@" getmouselocation >/dev/null; }
click() { x_input mousemove --window "$host_window" "$1" "$2" click 1; }

# Waits for the Nth opened window and checks its size; sets host_window.
wait_opened() {
  local n=$1 width=$2 height=$3 child size
  wait_count "^opened " "$n"
  read -r _ child size < <(grep -E "^opened " "$work/out" | tail -1)
  [ "$size" = "${width}x${height}" ] || fail "the editor opened at $size"
  xdotool getwindowgeometry "$child" | grep -q "Geometry: ${width}x${height}" ||
    fail "X reports another size for window $child"
  host_window=$(xdotool search --name "mvhost editor" | head -1)
}

# The editor's own state survives closing and reopening: flips the hints
# switch at HX HY, closes the editor and opens it again, and checks that the
# switch and the power button (at PX PY, showing PRGB) look as before.
#   reopen_keeps_state HX HY PX PY "PRGB"
reopen_keeps_state() {
  local hx=$1 hy=$2 px=$3 py=$4 prgb=$5 before after
  before=$(pixel "$hx" "$hy")
  click "$hx" "$hy"
  frames
  after=$(pixel "$hx" "$hy")
  [ "$after" != "$before" ] || fail "the hints control did not change"
  send close
  wait_count "^closed" 1
  send open
  wait_count "^opened " 2
  frames
  [ "$(pixel "$hx" "$hy")" = "$after" ] || fail "the hints state was lost on reopening"
  [ "$(pixel "$px" "$py")" = "$prgb" ] || fail "the power button lost its state on reopening"
}

# The host's state as one JSON line.
state() { ask "state " state | cut -d' ' -f2-; }
# Waits until PYTHON_EXPRESSION over the state (`s`) prints WANT: fails
# naming WHAT after the time-out.
wait_state() {
  local expression=$1 want=$2 what=$3 got="" end=$((SECONDS + wait_seconds))
  while [ $SECONDS -lt $end ]; do
    got=$(state | python3 -c "import json,sys; s=json.load(sys.stdin); print($expression)" 2>/dev/null || true)
    [ "$got" = "$want" ] && return 0
    frames 2
  done
  fail "$what is
$got
instead of
$want"
}

# The edit lines without their numeric ids: "edit begin NAME", "edit value V NAME".
edits_of() {
  grep -E "^edit " "$work/out" | sed -E 's/^edit (begin|end) [0-9]+ /edit \1 /; s/^edit value [0-9]+ /edit value /' |
    grep -E " $1\$" || true
}

# Quits mvhost and checks that the library unloaded without threads or errors.
# Ends mvhost with COMMAND (quit, or destroy: the instance goes with its
# window still open) and checks it left nothing behind: the instance
# destroyed, every gesture ended, none of our threads, nothing logged.
quit_host() {
  send "${1:-quit}"
  exec 7>&-
  wait "$host_pid" || fail "mvhost exited with status $?"
  host_pid=""
  grep -qE "^destroyed$" "$work/out" || fail "the instance was not destroyed"
  [ "$(grep -cE '^edit begin ' "$work/out")" = "$(grep -cE '^edit end ' "$work/out")" ] ||
    fail "a gesture was begun and never ended"
  grep -qE "^unloaded threads=0$" "$work/out" || fail "the plug-in left threads running"
  if grep -qiE "error|assert" "$work/err"; then fail "errors were logged"; fi
}
