#!/usr/bin/env bash
# build.sh <build-dir> [extra cmake arguments...]
# Configures (once) and builds the whole tree into <build-dir>, with
# ZEL_BUILD_JOBS compile jobs (default: one per core).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
jobs=${ZEL_BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S "$here" -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" -j "$jobs"
