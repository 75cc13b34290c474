#!/usr/bin/env bash
# `make fuzz [SECONDS=N]`: builds the fuzz targets of tests/fuzz with clang (libFuzzer,
# AddressSanitizer, UndefinedBehaviorSanitizer), replays the inputs each target once failed on,
# then fuzzes every target for N seconds (20 by default), all targets at once.
#   scripts/fuzz.sh [SECONDS] [TARGET...]      TARGET as in tests/fuzz/fuzz_TARGET.cpp
#   FUZZ_JOBS=N scripts/fuzz.sh ...            N fuzzing processes per target (libFuzzer -jobs), all
#                                              sharing the corpus; their logs in build/fuzz/logs/TARGET/
# A target's tokens are in tests/fuzz/dict/TARGET.dict, when there is one.
# The corpus grows in build/fuzz/corpus/TARGET (seeded from tests/fuzz/corpus/TARGET); a failing
# input lands in build/fuzz/findings/TARGET/ and the run's log in build/fuzz/logs/TARGET.log.
# Exits non-zero when any target fails.
set -uo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-20}"
shift || true
case "$seconds" in '' | *[!0-9]*) echo "fuzz: SECONDS must be a whole number, not '$seconds'" >&2; exit 2 ;; esac

scripts/install-deps.sh fuzz || exit 1

build=build/fuzz
cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null || exit 1
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null || {
  cmake --build "$build" 2>&1 | tail -40
  exit 1
}

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for f in tests/fuzz/fuzz_*.cpp; do
    name="${f##*/fuzz_}"
    targets+=("${name%.cpp}")
  done
fi

jobs="${FUZZ_JOBS:-1}"
case "$jobs" in '' | *[!0-9]* | 0) echo "fuzz: FUZZ_JOBS must be a whole number above 0, not '$jobs'" >&2; exit 2 ;; esac

# Each input's size limit: large enough for every rule of the format, small enough to stay fast.
max_len() {
  case "$1" in
    settings) echo 2304 ;;   # a value past the file's limit of 2047 characters, with its key
    report_list) echo 1024 ;; # the rules are about lines and their order, not about length
    *) echo 4096 ;;
  esac
}

# Ten frames of an allocation's stack instead of thirty: the same checks, a cheaper malloc.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:malloc_context_size=10}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
mkdir -p "$build/logs"

run_target() {
  local t="$1" program="$build/bin/fuzz_$1"
  local log="$build/logs/$t.log" findings="$PWD/$build/findings/$t/"
  mkdir -p "$build/corpus/$t" "$findings" "tests/fuzz/corpus/$t"
  : >"$log"
  # Inputs that once broke the target: each must pass now.
  local regressions=(tests/fuzz/regressions/"$t"/*)
  if [ -e "${regressions[0]}" ]; then
    "$program" -artifact_prefix="$findings" "${regressions[@]}" >>"$log" 2>&1 || return 1
  fi
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
    -max_len="$(max_len "$t")" -artifact_prefix="$findings")
  [ -f "tests/fuzz/dict/$t.dict" ] && options+=(-dict="$PWD/tests/fuzz/dict/$t.dict")
  if [ "$jobs" -eq 1 ]; then
    "$program" "${options[@]}" "$build/corpus/$t" "tests/fuzz/corpus/$t" >>"$log" 2>&1
    return
  fi
  # Independent processes rather than -fork: a forked job starts over on its share of the corpus
  # every few seconds, which costs the slower targets two thirds of their runs. Each process
  # writes fuzz-N.log into the folder it runs in, and libFuzzer copies it into the log at its end.
  local here="$PWD" folder="$build/logs/$t"
  rm -rf "$folder" && mkdir -p "$folder"
  (cd "$folder" && "$here/$program" "${options[@]}" \
    -jobs="$jobs" -workers="$jobs" "$here/$build/corpus/$t" "$here/tests/fuzz/corpus/$t") >>"$log" 2>&1
}

# The runs of a target: the final statistics of each of its processes, added up.
runs_of() {
  sed -n 's/^stat::number_of_executed_units: *//p' "$1" | awk '{ n += $1 } END { print n ? n : "?" }'
}

declare -A pid
for t in "${targets[@]}"; do
  if [ ! -x "$build/bin/fuzz_$t" ]; then
    echo "fuzz: no target '$t'" >&2
    exit 2
  fi
  run_target "$t" &
  pid[$t]=$!
done

passed=0
failed=0
for t in "${targets[@]}"; do
  log="$build/logs/$t.log"
  if wait "${pid[$t]}"; then
    printf 'fuzz %-14s ok      %s runs in %s s\n' "$t" "$(runs_of "$log")" "$seconds"
    passed=$((passed + 1))
  else
    printf 'fuzz %-14s FAILED  log %s, input in %s\n' "$t" "$log" "$build/findings/$t/"
    grep -m3 -E 'ERROR|property broken|runtime error|SUMMARY' "$log" | sed 's/^/    /'
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
