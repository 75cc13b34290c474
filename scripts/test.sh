#!/usr/bin/env bash
# Runs every suite of the built tree: native, native under ASan/UBSan, Windows under Wine, end to
# end under Wine, the release archives of make dist. One summary line per suite, then the total;
# exit 1 when a suite is not built, runs no test at all, or has a failing test. Logs in
# build/test-logs/.
#
# Skipped tests (GTEST_SKIP) are counted apart and named; disabled ones (DISABLED_, run by hand)
# are counted. A Wine test whose process did not come up the first time is started once more by
# scripts/wine-run, and named in the summary; any other failure fails at once.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
logdir="$root/build/test-logs"
mkdir -p "$logdir"

# Ctrl+C ends the virtual display and the wineserver that scripts/wine-env.sh starts.
trap 'declare -F vedaris_wine_stop >/dev/null && vedaris_wine_stop' EXIT
trap 'exit 130' INT TERM

total_pass=0
total_fail=0
total_skip=0
status=0
summary=()

# run_suite NAME BUILD_DIR CTEST_ARGS...
run_suite() {
  local name=$1 dir=$2
  shift 2
  local log="$logdir/$name.log" retries="$logdir/$name.retries"
  : >"$retries"
  if [ ! -d "$dir" ]; then
    summary+=("$name: not built")
    status=1
    return
  fi
  VEDARIS_WINE_RETRIES="$retries" ctest --test-dir "$dir" --output-on-failure --no-tests=error "$@" \
    >"$log" 2>&1
  local rc=$?
  local line pass=0 fail=0 all=0 disabled skipped=() again=()
  line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
  if [ -n "$line" ]; then
    fail=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    all=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
  fi
  # CTest counts a skipped test among the passed ones; a disabled one not at all.
  mapfile -t skipped < <(sed -nE 's/^[[:space:]]*[0-9]+ - (.*) \(Skipped\)$/\1/p' "$log")
  disabled=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Disabled\)$' "$log")
  mapfile -t again < <(sort -u "$retries")
  pass=$((all - fail - ${#skipped[@]}))
  total_pass=$((total_pass + pass))
  total_fail=$((total_fail + fail))
  total_skip=$((total_skip + ${#skipped[@]}))

  local text="$name: $pass passed, $fail failed"
  [ ${#skipped[@]} -eq 0 ] || text+=", ${#skipped[@]} skipped"
  [ "$disabled" -eq 0 ] || text+=", $disabled disabled"
  if [ "$all" -eq 0 ]; then
    status=1
    summary+=("$name: ran no tests (log: ${log#"$root"/})")
  elif [ $rc -ne 0 ] || [ "$fail" -ne 0 ]; then
    status=1
    summary+=("$text (log: ${log#"$root"/})")
    grep -E '^\s*[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Exception|Not Run|Subprocess aborted)\)' "$log" | head -40
  else
    summary+=("$text")
  fi
  local test
  for test in "${skipped[@]}"; do summary+=("  skipped: $test"); done
  for test in "${again[@]}"; do summary+=("  started twice, Wine did not come up the first time: $test"); done
}

run_suite native build/native -j "$jobs"
run_suite native-asan build/native-asan -j "$jobs"

export VEDARIS_WINE_DIR="$root/build/wine/test" VEDARIS_WINE_FRESH=1 VEDARIS_XVFB=1
# shellcheck source=wine-env.sh
if source scripts/wine-env.sh; then
  run_suite windows build/mingw64 -L '^win$' -j 1
  run_suite windows-x86 build/mingw32 -L '^win$' -j 1
  run_suite e2e build/mingw64 -L '^e2e$' -j 1
  # The 32-bit program and stand-in, every test, in the same 64-bit prefix (Wine runs 32-bit
  # programs there as 64-bit Windows does, their HKEY_LOCAL_MACHINE keys in the 32-bit view). All of
  # them: the suite takes about 4 minutes, as the 64-bit one, and a whole run of .ci/run from a
  # clean clone took 20 minutes on 2 cores, well inside CI's 90.
  run_suite e2e-x86 build/mingw32 -L '^e2e$' -j 1
  # The archives of `make dist` (make test makes them first), unpacked and their programs started.
  run_suite dist build/mingw64 -L '^dist$' -j 1
  vedaris_wine_stop
else
  summary+=("windows, e2e: no Wine environment (scripts/wine-env.sh failed)")
  status=1
fi

printf '%s\n' "${summary[@]}"
total="total: $total_pass passed, $total_fail failed"
[ "$total_skip" -eq 0 ] || total+=", $total_skip skipped"
echo "$total"
exit $status
