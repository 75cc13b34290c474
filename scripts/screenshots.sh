#!/usr/bin/env bash
# `make screenshots`: the pictures of the user guide (docs/img/*.png) made anew by the end-to-end
# test group GuideScreenshotsTest, which drives our windows into the states the guide shows and,
# with VEDARIS_SCREENSHOTS_DIR set, writes a picture of each. It runs under Wine on a virtual
# display in a prefix of its own (build/wine/screenshots, made anew), with the 64-bit build. The
# pictures go to build/screenshots first; only when every test of the group passed do they replace
# the pictures of docs/img.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

cmake --preset mingw64 >/dev/null || exit 1
cmake --build --preset mingw64 -j "$jobs" --target e2e_tests >/dev/null || {
  cmake --build --preset mingw64 --target e2e_tests 2>&1 | tail -30
  exit 1
}

trap 'declare -F vedaris_wine_stop >/dev/null && vedaris_wine_stop' EXIT
trap 'exit 130' INT TERM
export VEDARIS_WINE_DIR="$root/build/wine/screenshots" VEDARIS_WINE_FRESH=1 VEDARIS_XVFB=1
# shellcheck source=wine-env.sh
source scripts/wine-env.sh || exit 1

shots="$root/build/screenshots"
rm -rf "$shots"
mkdir -p "$shots"
VEDARIS_SCREENSHOTS_DIR=$(winepath -w "$shots")
export VEDARIS_SCREENSHOTS_DIR
log="$shots.log"
if ! ctest --test-dir build/mingw64 -L '^e2e$' -R '^GuideScreenshotsTest\.' --no-tests=error \
  --output-on-failure >"$log" 2>&1; then
  tail -40 "$log"
  echo "screenshots: a test failed, docs/img is left as it was (log: ${log#"$root"/})" >&2
  exit 1
fi
shopt -s nullglob
pictures=("$shots"/*.png)
if [ ${#pictures[@]} -eq 0 ]; then
  echo "screenshots: the tests wrote no picture" >&2
  exit 1
fi
rm -f docs/img/*.png
cp "${pictures[@]}" docs/img/
for picture in "${pictures[@]}"; do
  echo "screenshots: docs/img/$(basename "$picture") ($(($(stat -c %s "$picture") / 1024)) KiB)"
done
