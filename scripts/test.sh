#!/usr/bin/env bash
# The whole test suite: a normal build, an AddressSanitizer and
# UndefinedBehaviorSanitizer build, and a ThreadSanitizer build of the
# threaded layers, then a short run of every fuzzing target. Fails on any
# failing test, any fuzzing finding and on unformatted code.
#
# With 8 cores or more the four configurations are built and tested side by
# side, each in its own build directory, so that one configuration's tests
# (mostly waiting on terminals and clocks) overlap the others' compiling;
# their output goes to build/test-logs/<configuration>.log and is shown when
# one fails. ZEL_TEST_SERIAL=1 runs them one after another instead.
#
# The fuzzers run ZEL_FUZZ_SECONDS seconds a target, 3 by default here: long
# enough to replay the seeds and catch what a change broke outright. The CI
# (.ci/run) and scripts/fuzz.sh on its own search for 20 seconds.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/bootstrap.sh test

jobs=$(nproc 2>/dev/null || echo 2)
werror=-DZEL_WERROR=ON
logs=build/test-logs
export ZEL_FUZZ_SECONDS=${ZEL_FUZZ_SECONDS:-3}

serial=${ZEL_TEST_SERIAL:-}
if [ "$jobs" -lt 8 ]; then serial=1; fi
# share <n> <d>: compile jobs for a build that gets n/d of the cores.
share() {
  local n=$(((jobs * $1 + $2 - 1) / $2))
  echo $((n < 2 ? 2 : n))
}
if [ -n "$serial" ]; then
  normal_jobs=$jobs asan_jobs=$jobs tsan_jobs=$jobs fuzz_jobs=$jobs
else
  # Four builds at once share the cores by the work each has. The ASan build
  # compiles the most and its tests take longest: it gets two thirds, the
  # normal build one third. The TSan build (two test binaries) and the fuzzing
  # build (no tests) are small and done early. Together they ask for more
  # than the machine has, so that the cores stay busy once the small builds
  # are done, and during the link steps and the tests.
  normal_jobs=$(share 1 3) asan_jobs=$(share 2 3) tsan_jobs=$(share 1 6) fuzz_jobs=$(share 1 6)
fi

rm -rf "$logs"
mkdir -p "$logs"
started=$SECONDS

# timed <name> <command...>: runs the command and notes its wall time in
# $logs/times, for the table at the end.
timed() {
  local name=$1 t0=$SECONDS status=0
  shift
  "$@" || status=$?
  printf '%s\t%d\t%s\n' "$name" $((SECONDS - t0)) "$([ $status -eq 0 ] && echo ok || echo FAILED)" \
    >>"$logs/times"
  return $status
}

# build <jobs> <dir> <cmake arguments...>
build() {
  local j=$1
  shift
  ZEL_BUILD_JOBS=$j bash scripts/build.sh "$@"
}

normal() {
  timed "normal build" build "$normal_jobs" build/test $werror -DZEL_SANITIZE= &&
    timed "normal tests" bash -c 'cd build/test && ctest --output-on-failure -j "$1" --timeout 300' _ "$jobs"
}

asan() {
  timed "asan build" build "$asan_jobs" build/asan $werror -DZEL_SANITIZE=address -DZEL_BUILD_BENCH=OFF &&
    timed "asan tests" bash -c 'cd build/asan &&
      ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest --output-on-failure -j "$1" --timeout 300' _ "$jobs"
}

# Only the tests of the threaded layers run under TSan, so only they (and
# what they run) are built.
tsan_build() {
  cmake -S "$here" -B build/tsan -G Ninja $werror -DZEL_SANITIZE=thread -DZEL_BUILD_BENCH=OFF \
    >/dev/null &&
    cmake --build build/tsan -j "$tsan_jobs" --target test_platform test_ui
}

tsan() {
  timed "tsan build (platform, ui)" tsan_build &&
    timed "tsan tests (platform, ui)" bash -c 'cd build/tsan &&
      TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j "$1" --timeout 300 -L "platform|ui"' \
      _ "$jobs"
}

fuzz() {
  timed "fuzzing (build, ${ZEL_FUZZ_SECONDS} s a target)" env ZEL_BUILD_JOBS="$fuzz_jobs" bash scripts/fuzz.sh
}

echo "== format check"
timed "format check" bash scripts/check-format.sh

configurations=(normal asan tsan fuzz)
failed=()
if [ -n "$serial" ]; then
  for c in "${configurations[@]}"; do
    echo "== $c"
    "$c" || failed+=("$c")
  done
else
  echo "== ${configurations[*]}: side by side, $normal_jobs, $asan_jobs, $tsan_jobs and" \
    "$fuzz_jobs compile jobs (logs in $logs/)"
  declare -A pids
  for c in "${configurations[@]}"; do
    "$c" >"$logs/$c.log" 2>&1 &
    pids[$c]=$!
  done
  for c in "${configurations[@]}"; do
    if wait "${pids[$c]}"; then
      echo "   $c passed"
    else
      failed+=("$c")
      echo "== $c FAILED; the end of $logs/$c.log:"
      tail -n 80 "$logs/$c.log"
    fi
  done
fi

echo "== time of each stage (wall clock, seconds)"
awk -F'\t' '{printf "   %-36s %5d  %s\n", $1, $2, $3}' "$logs/times"
printf '   %-36s %5d\n' "all" $((SECONDS - started))

if [ ${#failed[@]} -gt 0 ]; then
  echo "== failed: ${failed[*]}"
  exit 1
fi
echo "== all test builds passed"
