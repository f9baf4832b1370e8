#!/usr/bin/env bash
# bench/run.sh: how fast a renewal run is, beside the cost of its own I/O.
#
# Builds a release tree (build/bench), writes benchmark boards with
# zelmora-benchboard, and times side by side, several times each: the fake
# run (-F), the real run (on a fresh copy of the board every time), the
# floor (zelmora-floor: only the file work such a run cannot avoid, one
# locked read per record) with and without the writes, the two-pass floor
# beside it for comparison, and the real and the fake run inside a
# pseudo-terminal (the fake run also timed right around the program). Then the
# fake run again at 8,192, 32,768, 65,521 and 262,144 users. The date is fixed
# with libfaketime, so every run sees the same mix. Prints medians, the ratios
# to the floor, peak resident memory, and each goal with its measured value.
# Last, bench/busy_node.sh: 400 reminders beside a node that keeps the
# sender's user record busy.
#
# Usage: bench/run.sh [--runs N]      (default 7 runs per command)
# Environment: ZEL_BENCH_BUILD (build directory), TMPDIR (where boards go;
# about 600 MB for the largest board and its copies).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEL_BENCH_BUILD:-$here/build/bench}
runs=7
while [ $# -gt 0 ]; do
    case $1 in
        --runs) runs=$2; shift 2 ;;
        -h|--help) sed -n '2,19p' "$0"; exit 0 ;;
        *) echo "bench/run.sh: unknown argument: $1" >&2; exit 2 ;;
    esac
done

# Tools: faketime is a dependency of the project; hyperfine is installed
# when we may, else the timings fall back to a loop of our own.
need_install=()
command -v faketime >/dev/null || need_install+=(faketime)
command -v hyperfine >/dev/null || need_install+=(hyperfine)
command -v script >/dev/null || need_install+=(bsdutils)
[ -x /usr/bin/time ] || need_install+=(time)
if [ ${#need_install[@]} -gt 0 ] && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    echo "Installing ${need_install[*]} ..."
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need_install[@]}" >/dev/null 2>&1 ||
        { apt-get update -qq >/dev/null 2>&1 &&
          DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need_install[@]}" >/dev/null 2>&1; } ||
        echo "  (could not install ${need_install[*]})"
fi
for tool in faketime /usr/bin/time; do
    command -v $tool >/dev/null || { echo "bench/run.sh: $tool is needed" >&2; exit 1; }
done

echo "Building release binaries in $build ..."
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 8 --target zelmora zelmora-benchboard zelmora-floor >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/zelmora-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The program writes its log beside itself: give it a directory of its own.
mkdir -p "$work/bin"
cp "$build/app/zelmora" "$build/bench/zelmora-floor" "$work/bin/"
today=2026-12-24
# libfaketime itself rather than the faketime wrapper: the wrapper names a
# semaphore after its process id and fails when a stale one of that name is
# left in /dev/shm, which happens on a busy machine. Not its thread-safe
# variant, which blocks signals around every clock read: with a terminal
# the screen's frame clock is read once per item, and that variant alone
# made such a run a fifth slower.
faketime_lib=
for candidate in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
    [ -e "$candidate" ] && { faketime_lib=$candidate; break; }
done
[ -n "$faketime_lib" ] || { echo "bench/run.sh: libfaketime is needed" >&2; exit 1; }
clock="LD_PRELOAD=$faketime_lib FAKETIME='@$today 21:30:00'"

sizes=(8192 32768 65521 262144)
main=65521
for n in 1 "${sizes[@]}"; do
    "$build/bench/zelmora-benchboard" --users "$n" --today "$today" "$work/board$n" >/dev/null
done
ini() { echo "$1/ZELMORA/ZELMORA.INI"; }

# The commands, as shell text. A run is headless when neither standard input
# nor standard output is a terminal.
# The third argument, when given, goes right before the program: the peak
# memory is taken there, inside faketime, so that it is the program's own.
zel() {  # board, extra switches, [wrapper]
    echo "ZELMORA_DRIVES=C=$1 $clock ${3:-} $work/bin/zelmora $(ini "$1") $2 </dev/null >/dev/null"
}
pty() {  # board, [wrapper], [extra switches]: the same run with a terminal of 80 x 25 attached
    echo "script -qec \"stty rows 25 cols 80; TERM=xterm-256color ZELMORA_DRIVES=C=$1 $clock ${2:-} $work/bin/zelmora $(ini "$1") ${3:-}\" /dev/null </dev/null >/dev/null"
}
floor() {  # board, extra switches
    echo "$clock $work/bin/zelmora-floor $2 $1 </dev/null >/dev/null"
}
rss="/usr/bin/time -f %M -o $work/rss"
# The run journal is written beside the program as well. Left there by one
# run, it tells the next that today's actions were done: the real run would
# skip them all and the fake run look every one of them up. Every run starts
# without it, as the first run of a night does.
nojournal="rm -f $work/bin/ZELMORA.jnl"
fresh="$nojournal && rm -rf $work/copy && cp -a $work/board$main $work/copy"

cmd_fake=$(zel "$work/board$main" -F)
cmd_real=$(zel "$work/copy" "")
cmd_pty=$(pty "$work/copy")
cmd_fake_pty=$(pty "$work/board$main" "" -F)
cmd_floor_fake=$(floor "$work/board$main" --fake)
cmd_floor=$(floor "$work/copy" "")
cmd_floor2_fake=$(floor "$work/board$main" "--fake --two-pass")
cmd_floor2=$(floor "$work/copy" --two-pass)

# What the runs did, so that like is compared with like.
eval "$fresh"; sh -c "$cmd_real" || { echo "bench/run.sh: the real run failed" >&2; exit 1; }
count_work() {
    local hdr txt bulletins
    hdr=$(($(stat -c %s "$work/copy/TRIBBS/MWORK/M0002.HDR" 2>/dev/null || echo 0) / 1024))
    txt=$(stat -c %s "$work/copy/TRIBBS/MWORK/M0002.TXT" 2>/dev/null || echo 0)
    bulletins=$(find "$work/copy/TRIBBS/DISPLAY" -type f | wc -l)
    echo "$hdr headers, $txt text bytes, $bulletins bulletin files"
}
echo "Real run wrote:  $(count_work)"
eval "$fresh"; sh -c "$cmd_floor"
echo "Floor wrote:     $(count_work)"

# Timings: hyperfine's JSON, or a loop of our own in the same format.
time_commands() {  # json-file, prepare-or-empty, name=command...
    local out=$1 prepare=$2; shift 2
    if command -v hyperfine >/dev/null; then
        local args=(--runs "$runs" --warmup 1 --style none --export-json "$out")
        [ -n "$prepare" ] && args+=(--prepare "$prepare")
        for pair in "$@"; do args+=(-n "${pair%%=*}" "${pair#*=}"); done
        hyperfine "${args[@]}" >/dev/null 2>"$work/hyperfine.err" ||
            { cat "$work/hyperfine.err" >&2; exit 1; }
    else
        python3 - "$out" "$runs" "$prepare" "$@" <<'PY'
import json, subprocess, sys, time
out, runs, prepare, pairs = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:]
results = []
for pair in pairs:
    name, command = pair.split("=", 1)
    times = []
    for i in range(runs + 1):
        if prepare:
            subprocess.run(prepare, shell=True, check=True)
        start = time.perf_counter()
        subprocess.run(command, shell=True, check=True)
        if i:
            times.append(time.perf_counter() - start)
    times.sort()
    results.append({"command": name, "median": times[len(times) // 2], "times": times})
json.dump({"results": results}, open(out, "w"))
PY
    fi
}
# Peak resident memory in KiB of a command made with the $rss wrapper.
peak_rss() {  # prepare-or-empty, command
    [ -n "$1" ] && eval "$1"
    sh -c "$2"
    cat "$work/rss"
}

echo "Timing at $main users ($runs runs each) ..."
time_commands "$work/reads.json" "$nojournal" "fake=$cmd_fake" "floor-fake=$cmd_floor_fake" \
    "floor2-fake=$cmd_floor2_fake" "fake-pty=$cmd_fake_pty"
time_commands "$work/writes.json" "$fresh" "real=$cmd_real" "floor=$cmd_floor" "real-pty=$cmd_pty" \
    "floor2=$cmd_floor2"
echo "Timing the fake run at ${sizes[*]} users ..."
scaling=("fake-1=$(zel "$work/board1" -F)")
for n in "${sizes[@]}"; do scaling+=("fake-$n=$(zel "$work/board$n" -F)"); done
runs_main=$runs
runs=$((runs < 10 ? 10 : runs))  # the small boards are quick, and noisy with few runs
time_commands "$work/scaling.json" "$nojournal" "${scaling[@]}"
runs=$runs_main

# The fake run's own wall and processor time (user and system), headless and
# in the terminal, taken by /usr/bin/time right around the program: without
# what `script` costs, which the wall times above include (setting up the
# pseudo-terminal, running stty, relaying the output and waiting for its
# end: some 20 ms a run even for a program that draws nothing).
own="/usr/bin/time -f '%e %U %S' -o $work/own"
own_times() {  # command made with the $own wrapper: "wall cpu", medians of runs
    local i
    for ((i = 0; i < runs; ++i)); do
        sh -c "$1"
        cat "$work/own"
    done | python3 -c '
import statistics, sys
rows = [[float(v) for v in line.split()] for line in sys.stdin if line.strip()]
print(statistics.median(r[0] for r in rows), statistics.median(r[1] + r[2] for r in rows))'
}
eval "$nojournal"
own_fake=$(own_times "$(zel "$work/board$main" -F "$own")")
own_fake_pty=$(own_times "$(pty "$work/board$main" "$own" -F)")

rss_fake=$(peak_rss "" "$(zel "$work/board$main" -F "$rss")")
rss_real=$(peak_rss "$fresh" "$(zel "$work/copy" "" "$rss")")
rss_pty=$(peak_rss "$fresh" "$(pty "$work/copy" "$rss")")
# The subscribers each size holds for its log: the lines of its sections.
listed() { grep -c '^[0-9]' "$work/bin/ZELMORA.log"; }
eval "$nojournal"
rss_small=$(peak_rss "" "$(zel "$work/board${sizes[0]}" -F "$rss")")
listed_small=$(listed)
rss_large=$(peak_rss "" "$(zel "$work/board${sizes[-1]}" -F "$rss")")
listed_large=$(listed)

python3 - "$work" "$main" "${sizes[*]}" "$rss_fake" "$rss_real" "$rss_pty" "$rss_small" "$rss_large" \
    "$listed_small" "$listed_large" "$own_fake" "$own_fake_pty" <<'PY'
import json, sys
work, main, sizes = sys.argv[1], int(sys.argv[2]), [int(s) for s in sys.argv[3].split()]
rss_fake, rss_real, rss_pty, rss_small, rss_large, listed_small, listed_large = (
    int(v) for v in sys.argv[4:11])
own_wall, own_cpu = (float(v) for v in sys.argv[11].split())
own_wall_pty, own_cpu_pty = (float(v) for v in sys.argv[12].split())
med = {}
for part in ("reads", "writes", "scaling"):
    for r in json.load(open(f"{work}/{part}.json"))["results"]:
        med[r["command"]] = r["median"]

print(f"\nMedians at {main:,} users")
rows = [("fake run (-F)", "fake", "floor-fake"), ("floor, reads only", "floor-fake", None),
        ("  two-pass floor", "floor2-fake", "floor-fake"),
        ("real run", "real", "floor"), ("floor with writes", "floor", None),
        ("  two-pass floor", "floor2", "floor"),
        ("real run in a terminal", "real-pty", "floor"),
        ("fake run in a terminal", "fake-pty", "floor-fake")]
for label, key, base in rows:
    ratio = f"{med[key] / med[base]:5.2f} x floor" if base else ""
    print(f"  {label:26} {med[key] * 1000:8.1f} ms  {ratio}")
print(f"  in a terminal against headless: the real run {med['real-pty'] / med['real']:.2f} x, "
      f"the fake run {med['fake-pty'] / med['fake']:.2f} x")
print(f"  the fake run itself, without script's costs: headless {own_wall * 1000:.0f} ms "
      f"({own_cpu * 1000:.0f} ms of processor time), in a terminal {own_wall_pty * 1000:.0f} ms "
      f"({own_cpu_pty * 1000:.0f} ms): {own_wall_pty / own_wall:.2f} x the wall time, "
      f"{own_cpu_pty / own_cpu:.2f} x the processor time")
print(f"\nPeak resident memory: fake {rss_fake / 1024:.1f} MiB, real {rss_real / 1024:.1f} MiB, "
      f"real in a terminal {rss_pty / 1024:.1f} MiB")

print(f"\nFake run by size (start-up and teardown alone, one user: {med['fake-1'] * 1000:.1f} ms)")
# Per user both as measured and net of the start-up and teardown that a
# run of any size pays once: the growth of the cost is the second.
per_user, per_user_net = [], []
for n in sizes:
    t = med[f"fake-{n}"]
    per_user.append(t / n)
    per_user_net.append((t - med["fake-1"]) / n)
    print(f"  {n:8,} users  {t * 1000:8.1f} ms  {t / n * 1e9:7.0f} ns per user, "
          f"{per_user_net[-1] * 1e9:5.0f} net of start-up")
growth = (rss_large - rss_small) * 1024 / (sizes[-1] - sizes[0])
held = (rss_large - rss_small) * 1024 / max(listed_large - listed_small, 1)
print(f"  peak memory {rss_small / 1024:.1f} MiB at {sizes[0]:,} users, "
      f"{rss_large / 1024:.1f} MiB at {sizes[-1]:,}: {growth:.1f} bytes per user, "
      f"{held:.1f} per subscriber held for the log "
      f"({listed_small:,} and {listed_large:,} held)")

def goal(text, value, ok):
    print(f"  [{'met' if ok else 'MISSED':6}] {text:52} {value}")
print("\nGoals")
r = med["fake"] / med["floor-fake"]
goal("fake run at most 1.25 x the one-pass floor", f"{r:.2f} x", r <= 1.25)
r = med["real"] / med["floor"]
goal("real run at most 1.5 x the floor with writes", f"{r:.2f} x", r <= 1.5)
# Both kinds of run draw the same screen; the real run's time is mostly its
# synced writes, which move by more than the screen costs, so the goal is
# judged on the fake run, timed right around the program; the ratios with
# script's costs are shown beside it.
r = own_wall_pty / own_wall
goal("with a terminal at most 1.1 x the same run headless", f"{r:.2f} x fake "
     f"(with script: {med['fake-pty'] / med['fake']:.2f} x fake, "
     f"{med['real-pty'] / med['real']:.2f} x real)", r <= 1.1)
worst = max(rss_fake, rss_real, rss_pty) / 1024
goal(f"peak RSS at most 16 MiB at {main:,} users", f"{worst:.1f} MiB", worst <= 16)
goal("at most 48 bytes more per subscriber held for the log", f"{held:.1f} B", held <= 48)
spread = max(per_user) / min(per_user) - 1
spread_net = max(per_user_net) / min(per_user_net) - 1
goal(f"time per user flat from {sizes[0]:,} to {sizes[-1]:,} (10 %)",
     f"{spread_net * 100:.0f} % net of start-up ({spread * 100:.0f} % as measured)",
     spread_net <= 0.10)
PY

# A run beside a node that keeps the sender's record busy, on a board of its
# own (bench/busy_node.sh, which can also be run alone).
echo
ZEL_BENCH_BUILD=$build bash "$here/bench/busy_node.sh" --runs "$runs" | grep -v '^Building'
