#!/usr/bin/env bash
# Builds Zelmora, writes the bundled demo BBS under build/demo and runs one
# renewal run on it, as the nightly event would.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/bootstrap.sh
bash scripts/build.sh build/release -DZEL_BUILD_TESTS=OFF -DZEL_BUILD_BENCH=OFF
./build/release/app/zelmora -? || true
