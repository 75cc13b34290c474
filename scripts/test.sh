#!/usr/bin/env bash
# Runs every suite of the built tree: native, native under ASan/UBSan (when built), Windows under
# Wine, end to end under Wine. One summary line per suite, then the total; exit 1 on any failure.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
logdir="$root/build/test-logs"
mkdir -p "$logdir"

total_pass=0
total_fail=0
status=0
summary=()

# run_suite NAME BUILD_DIR CTEST_ARGS...
run_suite() {
  local name=$1 dir=$2
  shift 2
  local log="$logdir/$name.log"
  if [ ! -d "$dir" ]; then
    summary+=("$name: not built")
    status=1
    return
  fi
  ctest --test-dir "$dir" --output-on-failure --no-tests=ignore "$@" >"$log" 2>&1
  local rc=$?
  local line pass=0 fail=0 all=0
  line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
  if [ -n "$line" ]; then
    fail=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    all=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
    pass=$((all - fail))
  fi
  total_pass=$((total_pass + pass))
  total_fail=$((total_fail + fail))
  if [ $rc -ne 0 ] || [ "$fail" -ne 0 ]; then
    status=1
    summary+=("$name: $pass passed, $fail failed (log: ${log#$root/})")
    grep -E '^\s*[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Exception|Not Run|Subprocess aborted)\)' "$log" | head -40
  else
    summary+=("$name: $pass passed, 0 failed")
  fi
}

run_suite native build/native -j "$jobs"
[ -d build/native-asan ] && run_suite native-asan build/native-asan -j "$jobs"

# shellcheck source=wine-env.sh
export VEDARIS_WINE_DIR="$root/build/wine/test" VEDARIS_WINE_FRESH=1 VEDARIS_XVFB=1
source scripts/wine-env.sh
# A test of these suites that fails is run once more before it counts as failed: a Wine process
# now and then does not come up at all on a loaded machine (no output, exit at once). A test that
# fails twice fails the suite.
run_suite windows build/mingw64 -L '^win$' -j 1 --repeat until-pass:2
run_suite windows-x86 build/mingw32 -L '^win$' -j 1 --repeat until-pass:2
run_suite e2e build/mingw64 -L '^e2e$' -j 1 --repeat until-pass:2
# The 32-bit program and stand-in, every test, in the same 64-bit prefix (Wine runs 32-bit
# programs there as 64-bit Windows does, their HKEY_LOCAL_MACHINE keys in the 32-bit view). All of
# them: the suite takes about 4 minutes, as the 64-bit one, and a whole run of .ci/run from a clean
# clone took 20 minutes on 2 cores, well inside CI's 90.
run_suite e2e-x86 build/mingw32 -L '^e2e$' -j 1 --repeat until-pass:2
vedaris_wine_stop

printf '%s\n' "${summary[@]}"
echo "total: $total_pass passed, $total_fail failed"
exit $status
