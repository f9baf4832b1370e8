#!/usr/bin/env bash
# Builds Zelmora, writes the bundled demo BBS under build/demo (dates relative
# to today) and runs one renewal run on it, as the nightly event would.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/bootstrap.sh
bash scripts/build.sh build/release -DZEL_BUILD_TESTS=OFF -DZEL_BUILD_BENCH=OFF

demo=$here/build/demo
rm -rf "$demo"
./build/release/tools/zelmora-makebbs "$demo"

export ZELMORA_DRIVES="C=$demo"
echo
echo "== zelmora 'C:\\ZELMORA\\ZELMORA.INI'"
status=0
./build/release/app/zelmora 'C:\ZELMORA\ZELMORA.INI' || status=$?
echo "== exit code $status"
exit "$status"
