#!/usr/bin/env bash
# The whole test suite: a normal build, an AddressSanitizer and
# UndefinedBehaviorSanitizer build, and a ThreadSanitizer build of the
# threaded layers, then a short run of every fuzzing target. Fails on any
# failing test, any fuzzing finding and on unformatted code.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/bootstrap.sh test

jobs=$(nproc 2>/dev/null || echo 2)
werror=-DZEL_WERROR=ON

echo "== format check"
bash scripts/check-format.sh

echo "== normal build"
bash scripts/build.sh build/test $werror -DZEL_SANITIZE=
(cd build/test && ctest --output-on-failure -j "$jobs" --timeout 300)

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
bash scripts/build.sh build/asan $werror -DZEL_SANITIZE=address -DZEL_BUILD_BENCH=OFF
(cd build/asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
   ctest --output-on-failure -j "$jobs" --timeout 300)

echo "== ThreadSanitizer build (platform and ui)"
bash scripts/build.sh build/tsan $werror -DZEL_SANITIZE=thread -DZEL_BUILD_BENCH=OFF
(cd build/tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j "$jobs" --timeout 300 -L 'platform|ui')

echo "== fuzzing (clang++, libFuzzer with ASan + UBSan, 20 s a target)"
bash scripts/fuzz.sh

echo "== all test builds passed"
