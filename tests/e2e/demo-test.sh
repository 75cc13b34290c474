#!/usr/bin/env bash
# CTest's DemoTest of the e2e suites: the demo of `make run` set up by scripts/demo-prefix.sh in a
# prefix of its own, made anew (BUILD_DIR/demo-run/wine), and DemoTest of e2e_tests.exe run on it.
# The display is the suite's; the prefix's wineserver ends with the test.
#
#   demo-test.sh BUILD_DIR    (build/mingw64 or build/mingw32: its programs and its driver)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
cd "$root"

run="$build/demo-run"
export VEDARIS_WINE_DIR="$run/wine" VEDARIS_WINE_FRESH=1
# The suite's display when it has one; otherwise wine-env.sh starts a virtual one.
[ -n "${DISPLAY:-}" ] && export VEDARIS_XVFB=0
trap 'declare -F vedaris_wine_stop >/dev/null && vedaris_wine_stop' EXIT
# shellcheck source=../../scripts/wine-env.sh
source scripts/wine-env.sh || exit 1

rm -rf "$run/program"
# The set-up's programs (reg, the fixture tools) are no test programs, which always print something:
# wine-run is not to start them again when they print nothing.
(unset VEDARIS_WINE_RETRIES; VEDARIS_MINGW_BIN="$build/bin" scripts/demo-prefix.sh "$run/program") ||
  exit 1
VEDARIS_DEMO_PROGRAM="$(winepath -w "$run/program/vedaris.exe")" \
  scripts/wine-run "$build/bin/e2e_tests.exe" \
  --gtest_filter=DemoTest.RunAllOfTheDemoSettingsRunsEveryActionToTheEnd
