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
