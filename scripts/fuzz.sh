#!/usr/bin/env bash
# fuzz.sh [target...]
# Builds the libFuzzer targets of fuzz/ with clang++ (ASan + UBSan) into
# build/fuzz and runs each for a bounded time, starting from its seed corpus
# in fuzz/corpus/<target>/. Fails when a target finds a crash, a leak, a
# sanitizer report or a broken property; the input that did it is left in
# build/fuzz/findings/.
#
# The CI runs every target for 20 seconds. For a real search, run one for
# longer and on several cores, e.g. an hour of the INI engine on 4 jobs:
#   ZEL_FUZZ_SECONDS=3600 ZEL_FUZZ_JOBS=4 bash scripts/fuzz.sh ini_file
# Inputs found that widen the coverage collect in build/fuzz/corpus/<target>/;
# copy the interesting ones into fuzz/corpus/<target>/ to keep them as seeds.
# A finding is replayed with: build/fuzz/fuzz/fuzz_<target> <file>
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

seconds=${ZEL_FUZZ_SECONDS:-20}
jobs=${ZEL_FUZZ_JOBS:-1}
dir=build/fuzz

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz.sh: clang++ is missing (Debian: clang libclang-rt-14-dev)" >&2
  exit 1
fi

if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < <(find fuzz/corpus -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort)
fi

CC=clang CXX=clang++ cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DZEL_FUZZ=ON -DZEL_BUILD_TESTS=OFF -DZEL_BUILD_BENCH=OFF >/dev/null
# Only the fuzzers asked for are built (and what they link), not the
# programs and tools, which nothing here runs.
build_targets=()
for t in "${targets[@]}"; do
  if ninja -C "$dir" -t query "fuzz/fuzz_$t" >/dev/null 2>&1; then
    build_targets+=("fuzz_$t")
  fi
done
if [ ${#build_targets[@]} -gt 0 ]; then
  cmake --build "$dir" -j "${ZEL_BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}" \
    --target "${build_targets[@]}"
fi

mkdir -p "$dir/findings"
status=0
total=0
for t in "${targets[@]}"; do
  binary=$dir/fuzz/fuzz_$t
  if [ ! -x "$binary" ]; then
    echo "fuzz.sh: no target $t" >&2
    status=1
    continue
  fi
  work=$dir/corpus/$t
  mkdir -p "$work"
  log=$dir/findings/$t.log
  echo "== fuzz $t (${seconds}s)"
  # New inputs go to the work corpus; the seeds in the tree are only read.
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -jobs="$jobs" -workers="$jobs" -artifact_prefix="$dir/findings/$t-" \
       "$work" "fuzz/corpus/$t" >"$log" 2>&1; then
    runs=$(grep -ho 'stat::number_of_executed_units: *[0-9]*' "$log" "fuzz-"*.log 2>/dev/null |
           awk '{s += $2} END {print s + 0}')
    total=$((total + runs))
    echo "   $runs executions, no finding"
  else
    echo "fuzz.sh: $t found a fault; see $log" >&2
    tail -n 40 "$log" >&2
    status=1
  fi
  rm -f fuzz-*.log
done
echo "== fuzzing: $total executions in all"
exit "$status"
