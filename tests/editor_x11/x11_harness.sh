# Shared by the editor's Xvfb tests (sourced): a virtual X server of our
# own, mvhost --editor reading commands from a pipe, and helpers to wait for
# its output, read pixels and click. Sets `work`, `host_pid`, `host_window`.
# Every wait is for an event (a line printed, a window mapped, a file
# written) with a time-out generous enough for a loaded machine and a
# sanitizer build: WAIT_SECONDS (default 90). The waits poll with shell
# builtins only: a process started per poll (grep, sleep) cost these tests
# more processor time than the editor they drive, which on a loaded machine
# slowed every test beside them.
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
# nap SECONDS: a pause without a process (a read that times out on a pipe
# nothing writes to).
mkfifo "$work/nap"
exec {nap_fd}<>"$work/nap"
nap() { read -r -t "$1" -u "$nap_fd" _ || true; }
cleanup() {
  exec 7>&- 2>/dev/null || true
  [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# To stderr: a failure inside a command substitution (a pixel, an answer)
# would otherwise become that value and its message be lost.
fail() {
  {
    echo "FAIL: $*"
    echo "---- mvhost output ----"
    cat "$work/out" 2>/dev/null || true
    echo "---- mvhost errors ----"
    cat "$work/err" 2>/dev/null || true
  } >&2
  exit 1
}

# A display of our own; Xvfb writes its number once it is ready.
start_display() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  local end=$((SECONDS + wait_seconds))
  while [ ! -s "$work/display" ] && [ $SECONDS -lt $end ]; do nap 0.05; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -1 "$work/display")"
  unset WAYLAND_DISPLAY
}

# start_host MVHOST PLUGIN FORMAT [EXTRA ARGS...]: the editor, commands on fd 7.
start_host() {
  local mvhost=$1 plugin=$2 format=$3
  shift 3
  mkfifo "$work/in"
  : >"$work/out"
  "$mvhost" --format "$format" --plugin "$plugin" --editor --commands "$@" \
    <"$work/in" >"$work/out" 2>"$work/err" &
  host_pid=$!
  exec 7>"$work/in"
}

# read_lines FILE FIRST: FILE's complete lines from line FIRST (0-based) on,
# into `file_lines`; a last line still being written is left for later.
read_lines() {
  file_lines=()
  [ -f "$1" ] || return 0
  mapfile -s "$2" file_lines <"$1"
  if [ ${#file_lines[@]} -gt 0 ] && [[ ${file_lines[-1]} != *$'\n' ]]; then unset 'file_lines[-1]'; fi
  file_lines=("${file_lines[@]%$'\n'}")
}
# wait_match [-F] FILE FIRST PATTERN COUNT [STOP]: waits until FILE has
# COUNT lines matching PATTERN (an extended regular expression; with -F, a
# text the line starts with) from line FIRST on, and sets `matched` to the
# last of them. False after the time-out, or at once when the process STOP
# has ended without printing them.
wait_match() {
  local literal=0
  if [ "$1" = -F ]; then literal=1; shift; fi
  local file=$1 next=$2 pattern=$3 count=$4 stop=${5:-} end=$((SECONDS + wait_seconds)) seen=0 line alive
  matched=""
  while :; do
    alive=1
    [ -z "$stop" ] || kill -0 "$stop" 2>/dev/null || alive=0
    read_lines "$file" "$next"
    next=$((next + ${#file_lines[@]}))
    for line in "${file_lines[@]}"; do
      if { [ $literal = 1 ] && [[ $line == "$pattern"* ]]; } || { [ $literal = 0 ] && [[ $line =~ $pattern ]]; }; then
        seen=$((seen + 1)) matched=$line
      fi
    done
    [ "$seen" -lt "$count" ] || return 0
    [ "$alive" = 1 ] && [ $SECONDS -lt $end ] || return 1
    nap 0.05
  done
}
# Fails naming WHAT that mvhost never printed: it ended, or the time ran out.
fail_waiting() {
  kill -0 "$host_pid" 2>/dev/null || fail "mvhost ended early waiting for: $1"
  fail "timed out waiting for: $1"
}
# Waits until the output has at least N lines matching PATTERN.
wait_count() { wait_match "$work/out" 0 "$1" "$2" "$host_pid" || fail_waiting "$1"; }
# Waits until FILE exists and has at least N lines matching PATTERN; false
# after the time-out.
wait_lines() { wait_match "$1" 0 "$2" "$3"; }
# A command to an mvhost that has ended fails naming it, with its errors,
# rather than ending the test silently by SIGPIPE.
send() {
  kill -0 "$host_pid" 2>/dev/null || fail "mvhost ended early; it could not take: $*"
  echo "$*" >&7
}
# Sends a command and prints its answer: the first line after it that
# starts with PREFIX.
ask() {
  local prefix=$1 first
  shift
  read_lines "$work/out" 0
  first=${#file_lines[@]}
  send "$@"
  wait_match -F "$work/out" "$first" "$prefix" 1 "$host_pid" || fail_waiting "$prefix"
  printf '%s\n' "$matched"
}
# Prints "R G B" of the window's pixel at X Y.
pixel() {
  local answer
  answer=$(ask "pixel $1 $2 " pixel "$1" "$2")
  echo "${answer#pixel $1 $2 }"
}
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

# Wine's mvhost (the Windows build): our top-level window as X knows it
# (Wine marks it with our process id, so the job must be Wine's process
# itself); sets host_window. Wine may make a new X window for it while the
# child's GL context is set up, so this is asked after drawing.
find_host_window() {
  local end=$((SECONDS + wait_seconds))
  until host_window=$(xdotool search --onlyvisible --pid "$host_pid" --name "^mvhost editor\$" | tail -1) &&
    [ -n "$host_window" ]; do
    [ $SECONDS -lt $end ] || fail "Wine's window never appeared on the display"
    nap 0.05
  done
}
# Wine's mvhost, after unloading: no window class of ours is left, unless
# the library stayed resident (it pins itself once a thread of its own may
# outlive an instance, as the update check started by the first frame may),
# and then their procedure is still there.
unloaded_cleanly() {
  grep -qE "^unloaded classes=(0 resident=[01]|[1-9] resident=1)$" "$work/out" ||
    fail "a window class of ours outlived the library: $(grep -E '^unloaded classes=' "$work/out")"
}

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

# The host sets the scale 1.5 while the window is open: the plug-in asks the
# host to resize (request_resize / resizeView), its window becomes
# 1260x1050 (`scaled_child` names it) and draws at 1.5, and the click on
# the power button (at PX PY in points, drawn PRGB now) there is the
# power parameter PARAM's Nth gesture and changes it.
#   scale_while_open PX PY "PRGB" PARAM N
scale_while_open() {
  local px=$(($1 * 3 / 2)) py=$(($2 * 3 / 2)) prgb=$3 param=$4 n=$5 size
  read -r _ scaled_child size < <(ask "scaled " scale 1.5)
  [ "$size" = "1260x1050" ] || fail "the editor went to $size at scale 1.5"
  grep -qE "^host resize 1260 1050$" "$work/out" || fail "the plug-in did not ask the host to resize"
  wait_pixel $px $py is "$prgb" "the power button is not drawn where scale 1.5 puts it"
  click $px $py
  wait_count "^edit end [0-9]+ $param\$" "$n"
  wait_pixel $px $py not "$prgb" "the power button did not change at scale 1.5"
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

# Types into the value field whose readout is at X Y (parameter PARAM), then
# runs LEAVE..., which takes the keyboard away (a click into the host, the
# host's own focus call): the field must close without applying the text,
# and the next frames leave the keyboard where it went ("focus OWNER").
#   typing_ends_when_focus_leaves X Y PARAM OWNER LEAVE...
typing_ends_when_focus_leaves() {
  local x=$1 y=$2 param=$3 owner=$4 before ends readout
  shift 4
  before=$(ask "get $param" get "$param")
  ends=$(grep -cE "^edit end [0-9]+ $param\$" "$work/out")
  readout=$(pixel "$x" "$y")
  click "$x" "$y"
  wait_pixel "$x" "$y" not "$readout" "the $param field did not open"
  frames 2
  [ "$(ask "focus " focus)" = "focus plugin" ] || fail "the $param field did not take the keyboard"
  x_input key ctrl+a
  x_input type --delay 30 "0.9"
  frames 2
  "$@"
  wait_pixel "$x" "$y" is "$readout" "the $param field stayed open after the keyboard left"
  frames 10
  [ "$(ask "focus " focus)" = "focus $owner" ] || fail "the keyboard was taken back: $(ask "focus " focus)"
  [ "$(ask "get $param" get "$param")" = "$before" ] || fail "the text left in the $param field was applied"
  [ "$(grep -cE "^edit end [0-9]+ $param\$" "$work/out")" = "$ends" ] || fail "the host saw an edit of $param"
}

# locate R G B MIN_W MAX_W MIN_H MAX_H -> "X0 Y0 X1 Y1" lines, left to right:
# the areas of that exact colour whose size is within the limits.
locate() {
  local answer box
  answer=$(ask "areas" areas "$@")
  [ "$answer" != "areas failed" ] || fail "mvhost could not read the window"
  answer=${answer#areas:}
  local IFS=,
  for box in $answer; do echo "${box# }"; done
}

# The host's state as one JSON line.
state() { ask "state " state | cut -d' ' -f2-; }
# Waits until PYTHON_EXPRESSION over the state (`s`) prints WANT: fails
# naming WHAT after the time-out. Set editor_away=1 while the editor is
# closed or hidden.
wait_state() {
  local expression=$1 want=$2 what=$3 got="" end=$((SECONDS + wait_seconds))
  while [ $SECONDS -lt $end ]; do
    got=$(state | python3 -c "import json,sys; s=json.load(sys.stdin); print($expression)" 2>/dev/null || true)
    [ "$got" = "$want" ] && return 0
    # A closed editor draws no frames to wait for.
    if [ "${editor_away:-0}" = 1 ]; then nap 0.1; else frames 2; fi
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
  # `expected_log`: lines a test provoked on purpose.
  if grep -vE "${expected_log:-^$}" "$work/err" | grep -qiE "error|assert"; then fail "errors were logged"; fi
}
