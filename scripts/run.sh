#!/usr/bin/env bash
# `make run [ARGS='...']`: starts vedaris.exe under Wine in the project's own prefix (build/wine/run),
# in the demo program folder build/run that scripts/demo-prefix.sh sets up: the stand-in of
# 1C:Enterprise, four demo bases and the demo settings (demo/default.ini), whose actions
# "Выполнить все" runs to their end. With a DISPLAY it opens there; without one it starts a virtual
# display, saves a screenshot of the program's first window and keeps running until Ctrl+C.
#
# The arguments go to the program as they are (make passes ARGS through the shell, so quotes
# group words): make run ARGS='/run "Архив всех баз"'. A run of actions without a person (/run,
# /runall) ends by itself; its exit code and its run log are printed then.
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

demo="$root/build/run"
mkdir -p "$demo"
cp -f "$root/build/mingw64/bin/vedaris.exe" "$demo/vedaris.exe"
scripts/demo-prefix.sh "$demo" || echo "run: the demo could not be set up" >&2

unattended=0
for arg in "$@"; do
  case "${arg,,}" in /run | -run | /runall | -runall) unattended=1 ;; esac
done
started=$(date +%s)

(cd "$demo" && exec "$root/scripts/wine-run" "$demo/vedaris.exe" "$@") &
pid=$!

if [ -z "$had_display" ]; then
  shot="$demo/screenshot.png"
  for _ in $(seq 1 100); do
    if xwininfo -root -tree 2>/dev/null | grep -qE '"(Ведарис|Выполнение действий)'; then break; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  sleep 1.5
  import -window root "$shot" 2>/dev/null && echo "run: screenshot of the program's window: $shot"
  echo "run: vedaris.exe is running on the virtual display $DISPLAY; press Ctrl+C to stop"
fi
wait "$pid"
code=$?
pid=
if [ "$unattended" = 1 ]; then
  echo "run: vedaris.exe ended with exit code $code"
  # The run's log: the newest file of logs/ beside the settings file, written by this run.
  log=$(find "$demo/logs" -maxdepth 1 -name '*.log' -newermt "@$((started - 1))" 2>/dev/null | sort | tail -1)
  if [ -n "$log" ]; then
    echo "run: the run log, $log:"
    sed -e '1s/^\xEF\xBB\xBF//' -e 's/\r$//' "$log"
  else
    echo "run: no run log in $demo/logs"
  fi
fi
exit "$code"
