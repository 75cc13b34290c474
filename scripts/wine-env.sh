# Source this file to get a private Wine prefix, a virtual display and a persistent wineserver.
#
#   VEDARIS_WINE_DIR  folder for the prefix and the display's files (default: build/wine/test)
#   VEDARIS_WINE_FRESH=1  remove the prefix first, so the run starts from a new one
#   DISPLAY           used as it is when set and VEDARIS_XVFB is not 1; otherwise Xvfb is started
#
# Wine's background services inherit the standard streams of whoever boots the prefix; they are
# started here, detached and with all three streams on /dev/null, so that no test runner waits on
# them. The persistent wineserver also spares every test process Wine's start-up.

#
# vedaris_wine_stop ends the wineserver and the virtual display again. A script that sources this
# file sets its traps first, so that Ctrl+C ends them too:
#   trap 'declare -F vedaris_wine_stop >/dev/null && vedaris_wine_stop' EXIT
#   trap 'exit 130' INT TERM
# The prefix must lie inside the project's build/ folder (scripts/wine-prefix.sh); sourcing fails
# without booting anything otherwise.

_vedaris_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=wine-prefix.sh
source "$_vedaris_root/scripts/wine-prefix.sh"
: "${VEDARIS_WINE_DIR:=$_vedaris_root/build/wine/test}"
export WINEPREFIX="$VEDARIS_WINE_DIR/prefix"
vedaris_own_prefix wine-env || return 1
mkdir -p "$VEDARIS_WINE_DIR"
VEDARIS_WINE_DIR=$(cd "$VEDARIS_WINE_DIR" && pwd)
export VEDARIS_WINE_DIR
export WINEPREFIX="$VEDARIS_WINE_DIR/prefix"

vedaris_wine_stop() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -f "$VEDARIS_WINE_DIR/xvfb.pid" ]; then
    kill "$(cat "$VEDARIS_WINE_DIR/xvfb.pid")" 2>/dev/null || true
    rm -f "$VEDARIS_WINE_DIR/xvfb.pid" "$VEDARIS_WINE_DIR/display"
  fi
}

export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8

if [ "${VEDARIS_WINE_FRESH:-0}" = 1 ] && [ -d "$WINEPREFIX" ]; then
  WINEPREFIX="$WINEPREFIX" wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
fi

_vedaris_start_xvfb() {
  local n
  for n in $(seq 90 160); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      setsid Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp </dev/null >"$VEDARIS_WINE_DIR/xvfb.log" 2>&1 &
      echo $! >"$VEDARIS_WINE_DIR/xvfb.pid"
      local i
      for i in $(seq 1 50); do
        [ -e "/tmp/.X11-unix/X$n" ] && break
        sleep 0.1
      done
      export DISPLAY=":$n"
      echo ":$n" >"$VEDARIS_WINE_DIR/display"
      return 0
    fi
  done
  echo "wine-env: no free display number" >&2
  return 1
}

_vedaris_virtual_display=0
if [ -z "${DISPLAY:-}" ] || [ "${VEDARIS_XVFB:-0}" = 1 ]; then
  _vedaris_virtual_display=1
  if [ -f "$VEDARIS_WINE_DIR/display" ] && [ -f "$VEDARIS_WINE_DIR/xvfb.pid" ] &&
     kill -0 "$(cat "$VEDARIS_WINE_DIR/xvfb.pid")" 2>/dev/null; then
    export DISPLAY=$(cat "$VEDARIS_WINE_DIR/display")
  else
    _vedaris_start_xvfb
  fi
fi

# Booting starts Wine's background services here, detached, for a new prefix and for one that an
# earlier stop left without a wineserver; otherwise the first test process would start them and
# they would hold its output pipe open.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  setsid wineboot -i </dev/null >"$VEDARIS_WINE_DIR/wineboot.log" 2>&1
else
  setsid wineboot </dev/null >"$VEDARIS_WINE_DIR/wineboot.log" 2>&1
fi
# Debian's Wine does not find its own fonts for a new prefix: without Marlett the caption buttons
# that Wine draws show as letters. The prefix's font folder gets Wine's fonts that it lacks.
if [ -d /usr/share/wine/fonts ] && [ -d "$WINEPREFIX/drive_c/windows/Fonts" ] &&
   [ ! -f "$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf" ]; then
  cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
fi
setsid wineserver -p </dev/null >/dev/null 2>&1 &
sleep 0.2

# A virtual display has no window manager, and Wine waits up to two seconds for one whenever a
# managed window is hidden or activated. Unmanaged windows (Wine draws their frames itself) spare
# every modal window that wait; on a real desktop the window manager stays in charge.
if [ "${_vedaris_virtual_display:-0}" = 1 ] && [ ! -f "$WINEPREFIX/.vedaris-unmanaged" ]; then
  setsid "$_vedaris_root/scripts/wine-run" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
    </dev/null >/dev/null 2>&1 && touch "$WINEPREFIX/.vedaris-unmanaged"
fi
