# Sourced: the Wine environment the Windows programs and tests run in. A
# private prefix under build-win, no debug output, no Mono or Gecko
# installers; wine_start keeps that prefix's wineserver running (each
# program then starts in milliseconds), wine_stop ends it.
: "${root:?set root to the checkout}"
export WINEPREFIX="$root/build-win/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64

wine_start() {
  mkdir -p "$WINEPREFIX"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
    # The server wineboot started ends a few seconds after it; then ours,
    # persistent, takes its place (only one runs per prefix).
    wineserver -w
  fi
  # A server still running for this prefix (a persistent one left by an
  # interrupted run) is kept: this one then ends at once.
  wineserver -p 2>/dev/null || true
  # The prefix's services start with the first program and outlive it; started
  # here, they hold no pipe of a build step or test open (ninja and ctest
  # would wait for them to close it).
  /usr/lib/wine/wine64 wineboot </dev/null >/dev/null 2>&1
}

wine_stop() {
  wineserver -k 2>/dev/null || true
}

# An X display of our own for Wine's windows (Xvfb, Mesa's software OpenGL),
# started before the prefix's first program so its desktop process uses it
# too. Without Xvfb, DISPLAY is left unset and the window tests skip.
wine_display_start() {
  unset DISPLAY WAYLAND_DISPLAY
  command -v Xvfb >/dev/null 2>&1 || return 0
  local display_file
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
  wine_xvfb_pid=$!
  local end=$((SECONDS + 60))
  while [ ! -s "$display_file" ] && [ $SECONDS -lt $end ]; do sleep 0.05; done
  [ -s "$display_file" ] && export DISPLAY=":$(head -1 "$display_file")"
  rm -f "$display_file"
}

wine_display_stop() {
  [ -n "${wine_xvfb_pid:-}" ] && kill "$wine_xvfb_pid" 2>/dev/null || true
  wine_xvfb_pid=""
}
