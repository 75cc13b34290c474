#!/usr/bin/env bash
# `make bench [RUNS=N] [ONLY=P4,P6]`: builds the benchmarks (build/bench-native,
# build/bench-mingw64), runs the portable figures natively and every figure under Wine in a prefix
# of their own (build/bench/wine), prints one line per figure and writes build/bench/results.json.
# Each figure is the median of RUNS measured runs per side (7 by default, at least 5) after one
# warm-up, the program's code and its reference alternating. A missed target is reported, not an
# error; the exit status is non-zero only when a benchmark could not be built or run.
# ONLY (ids without suffixes, comma-separated) runs only those figures.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

runs="${1:-7}"
case "$runs" in '' | *[!0-9]*) echo "bench: RUNS must be a whole number, not '$runs'" >&2; exit 2 ;; esac
[ "$runs" -ge 5 ] || { echo "bench: RUNS must be 5 or more" >&2; exit 2; }
only=()
[ -z "${ONLY:-}" ] || only=(--only "$ONLY")
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

scripts/install-deps.sh bench || exit 1

build() {  # build DIR TARGETS... ; the configure arguments come in CONFIGURE
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja --no-warn-unused-cli -DCMAKE_BUILD_TYPE=Release -DVEDARIS_TESTS=OFF \
    -DVEDARIS_BENCH=ON \
    "${configure[@]}" >/dev/null || return 1
  cmake --build "$dir" -j "$jobs" --target "$@" >/dev/null || {
    cmake --build "$dir" --target "$@" 2>&1 | tail -30
    return 1
  }
}
configure=()
build build/bench-native vedaris_bench || exit 1
configure=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw64.cmake)
build build/bench-mingw64 vedaris_bench bench_window bench_cancel vedaris onec_standin || exit 1

out="$root/build/bench"
mkdir -p "$out"
figures="$out/figures.jsonl"
: >"$figures"
status=0

echo "bench: native (host g++), $runs runs per side"
build/bench-native/bin/vedaris_bench --work "$out/native" --results "$figures" --runs "$runs" "${only[@]}"
code=$?
[ $code -eq 0 ] || [ $code -eq 3 ] || status=1

# The Wine figures run in a prefix of their own: the bases they register and the files they write
# never reach another prefix.
export VEDARIS_WINE_DIR="$out/wine" VEDARIS_XVFB=1
# Ctrl+C ends the virtual display and the wineserver too.
trap 'declare -F vedaris_wine_stop >/dev/null && vedaris_wine_stop' EXIT
trap 'exit 130' INT TERM
# shellcheck source=../scripts/wine-env.sh
source scripts/wine-env.sh || exit 1
echo "bench: Wine ($(wine64 --version 2>/dev/null || wine --version 2>/dev/null)), $runs runs per side"
scripts/wine-run build/bench-mingw64/bin/vedaris_bench.exe --work 'C:\vedaris-bench' \
  --results "Z:${figures//\//\\}" --runs "$runs" "${only[@]}"
code=$?
[ $code -eq 0 ] || [ $code -eq 3 ] || status=1
vedaris_wine_stop

# results.json: the figures by id, and how they were made.
{
  printf '{\n  "_run": {"command": "make bench RUNS=%s%s", "date": "%s", "cpus": %s, "runs": %s},\n' \
    "$runs" "${ONLY:+ ONLY=$ONLY}" "$(date -u +%Y-%m-%dT%H:%M:%SZ)" "$(nproc 2>/dev/null || echo 0)" "$runs"
  awk 'NR > 1 { print prev "," } { prev = "  " $0 } END { if (NR) print prev }' "$figures"
  printf '}\n'
} >"$out/results.json"

met=$(grep -c '"met": true' "$figures")
missed=$(grep -c '"met": false' "$figures")
pending=$(grep -c '"not measured yet"' "$figures")
echo "bench: $(wc -l <"$figures") figures: $met met, $missed missed, $pending not measured yet; build/bench/results.json"
exit $status
