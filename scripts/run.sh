#!/usr/bin/env bash
# `make run`: starts vedaris.exe under Wine in the project's own prefix (build/wine/run). With a
# DISPLAY it opens there; without one it starts a virtual display, saves a screenshot of the main
# window and keeps running until Ctrl+C.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

had_display=${DISPLAY:-}
# On every way out, Ctrl+C included: the program, then the wineserver and the virtual display.
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  declare -F vedaris_wine_stop >/dev/null && vedaris_wine_stop
}
trap cleanup EXIT
trap 'exit 130' INT TERM
export VEDARIS_WINE_DIR="$root/build/wine/run"
# shellcheck source=wine-env.sh
source scripts/wine-env.sh || exit 1

bin="$root/build/mingw64/bin"
demo="$root/build/run"
mkdir -p "$demo"
cp -f "$bin/vedaris.exe" "$demo/vedaris.exe"

# The demo prefix gets the stand-in of 1C:Enterprise and a few demo bases, when they are built.
if [ -x scripts/demo-prefix.sh ]; then
  scripts/demo-prefix.sh "$demo" || echo "run: the demo bases could not be set up" >&2
fi

(cd "$demo" && exec "$root/scripts/wine-run" "$demo/vedaris.exe") &
pid=$!

if [ -z "$had_display" ]; then
  shot="$root/build/run/screenshot.png"
  for _ in $(seq 1 100); do
    if xwininfo -root -tree 2>/dev/null | grep -q 'Ведарис'; then break; fi
    sleep 0.2
  done
  sleep 1.5
  import -window root "$shot" 2>/dev/null && echo "run: screenshot of the main window: $shot"
  echo "run: vedaris.exe is running on the virtual display $DISPLAY; press Ctrl+C to stop"
fi
wait "$pid"
