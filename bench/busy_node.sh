#!/usr/bin/env bash
# bench/busy_node.sh: a run of 400 reminders beside a node that holds the
# sender's user record (the sysop's, record 1 of USERS.DAT) for 1 ms of every
# 3 ms, against the same run on a quiet board.
#
# Builds the release binaries (build/bench, as bench/run.sh does), writes a
# benchmark board of 20,000 users dated today (400 of them on the first day
# of their warning window), and times the real run on a fresh copy of it,
# several times, with zelmora-busynode beside it and without. Prints the
# medians, how many reminders each run posted, how often the node held the
# record, and the goal.
#
# Usage: bench/busy_node.sh [--runs N]      (default 3 runs of each)
# Environment: ZEL_BENCH_BUILD (build directory), TMPDIR (where boards go).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEL_BENCH_BUILD:-$here/build/bench}
runs=3
while [ $# -gt 0 ]; do
    case $1 in
        --runs) runs=$2; shift 2 ;;
        -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
        *) echo "bench/busy_node.sh: unknown argument: $1" >&2; exit 2 ;;
    esac
done

echo "Building release binaries in $build ..."
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 8 --target zelmora zelmora-benchboard zelmora-busynode >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/zelmora-busy.XXXXXX")
node_pid=
cleanup() {
    [ -n "$node_pid" ] && kill "$node_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
# The program writes its log beside itself: give it a directory of its own.
mkdir -p "$work/bin"
cp "$build/app/zelmora" "$work/bin/"
# Dated today, so that the run needs no faked clock (which would also have
# to leave the node's and the retry waits' clocks alone).
"$build/bench/zelmora-benchboard" --users 20000 --today "$(date +%F)" "$work/board" >/dev/null
copy=$work/copy
headers() { echo $(($(stat -c %s "$1/TRIBBS/MWORK/M0002.HDR" 2>/dev/null || echo 0) / 1024)); }
headers_before=$(headers "$work/board")

# One run on a fresh copy: sets run_seconds, run_posted and run_holds.
one_run() {  # with-node (0 or 1)
    # The journal too, or the day would be done for every run after the first.
    rm -rf "$copy" "$work/bin/ZELMORA.jnl" && cp -a "$work/board" "$copy"
    run_holds=0
    if [ "$1" = 1 ]; then
        coproc NODE { exec "$build/bench/zelmora-busynode" "$copy/TRIBBS/MWORK/USERS.DAT" \
            1024 1 1000 3000; }
        node_pid=$NODE_PID
        local line
        read -r line <&"${NODE[0]}"  # "running"
    fi
    local start=$EPOCHREALTIME
    ZELMORA_DRIVES="C=$copy" "$work/bin/zelmora" "$copy/ZELMORA/ZELMORA.INI" </dev/null \
        >/dev/null || { echo "bench/busy_node.sh: the run failed" >&2; exit 1; }
    local end=$EPOCHREALTIME
    if [ "$1" = 1 ]; then
        kill -TERM "$node_pid"
        read -r run_holds <&"${NODE[0]}"
        wait "$node_pid" || true
        node_pid=
    fi
    run_posted=$(($(headers "$copy") - headers_before))
    run_seconds=$(awk "BEGIN { printf \"%.3f\", $end - $start }")
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "Timing the run of 400 reminders, quiet and beside the busy node ($runs runs each) ..."
quiet=() busy=() posted=() holds=()
for ((i = 0; i < runs; ++i)); do
    one_run 0
    quiet+=("$run_seconds"); posted+=("$run_posted")
    one_run 1
    busy+=("$run_seconds"); posted+=("$run_posted"); holds+=("$run_holds")
done
quiet_median=$(printf '%s\n' "${quiet[@]}" | median)
busy_median=$(printf '%s\n' "${busy[@]}" | median)
printf '  quiet board                 %8.2f s   (runs: %s)\n' "$quiet_median" "${quiet[*]}"
printf '  beside the busy node        %8.2f s   (runs: %s)\n' "$busy_median" "${busy[*]}"
echo "  reminders posted per run: ${posted[*]}; the node held the record ${holds[*]} times"
for n in "${posted[@]}"; do
    [ "$n" = 400 ] || { echo "bench/busy_node.sh: a run posted $n reminders, not 400" >&2; exit 1; }
done
met=$(awk "BEGIN { print ($busy_median < 10) ? \"met\" : \"MISSED\" }")
printf '\nGoal\n  [%-6s] %-52s %.2f s\n' "$met" \
    "400 reminders beside the busy node within 10 s" "$busy_median"
