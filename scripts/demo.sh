#!/usr/bin/env bash
# demo.sh [--setup]
# Builds Zelmora, writes a fresh demo BBS under build/demo (dates relative to
# today), installs Zelmora into its C:\ZELMORA\ and runs one renewal run on it
# as the nightly event would; then shows what the run did. With --setup it
# opens the setup program on the same demo instead.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

mode=run
case "${1:-}" in
  "") ;;
  --setup) mode=setup ;;
  -h | --help)
    sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
    ;;
  *)
    echo "Usage: bash scripts/demo.sh [--setup]" >&2
    exit 2
    ;;
esac

bash scripts/bootstrap.sh build

build=$here/build/release
demo=$here/build/demo
log=$here/build/demo-build.log
mkdir -p "$here/build"
drives="C=$demo"
at_terminal=false
if [ -t 0 ] && [ -t 1 ]; then at_terminal=true; fi

heading() { printf '\n== %s\n' "$*"; }
# DOS text (code page 437, CR LF) as this terminal shows it.
show_text() {
  if command -v iconv >/dev/null; then
    iconv -f CP437 -t UTF-8 "$1" | tr -d '\r'
  else
    tr -d '\r' <"$1"
  fi
}

printf 'Building Zelmora (compiler output goes to %s) ...\n' "${log#"$here"/}"
if ! {
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZEL_BUILD_TESTS=OFF -DZEL_BUILD_BENCH=OFF &&
    cmake --build "$build" -j "${ZEL_JOBS:-$(nproc 2>/dev/null || echo 2)}"
} >"$log" 2>&1; then
  # The first errors say most; the warnings around them only hide them.
  if ! grep -m 10 -E 'error|Error' "$log" >&2; then tail -n 15 "$log" >&2; fi
  echo >&2
  echo "The build failed; the whole output is in $log" >&2
  exit 1
fi

# The BBS's own codes in a display file as the BBS sends them to an ANSI
# caller: each @X colour code (background digit, then foreground digit, PC
# colour numbers) becomes its colour sequence, and the @MORE@ pause its
# prompt.
bbs_colours() {
  awk 'BEGIN { split("0 4 2 6 1 5 3 7", ansi, " ") }
  function digit(c) { return index("0123456789ABCDEF", toupper(c)) - 1 }
  {
    line = $0; out = ""
    while (match(line, /@X[0-9A-Fa-f][0-9A-Fa-f]/)) {
      bg = digit(substr(line, RSTART + 2, 1)); fg = digit(substr(line, RSTART + 3, 1))
      out = out substr(line, 1, RSTART - 1) sprintf("\033[0;%s3%d;4%dm", fg >= 8 ? "1;" : "", ansi[fg % 8 + 1], ansi[bg % 8 + 1])
      line = substr(line, RSTART + RLENGTH)
    }
    out = out line
    gsub(/@MORE@/, "\033[0m(more)", out)
    print out
  }'
}

# The demo board is made afresh for every demo run, so that its dates fit
# today; the setup demo keeps the board a run left, if there is one.
if [ "$mode" = run ] || [ ! -e "$demo/.zelmora-demo" ]; then
  if [ -e "$demo" ] && [ ! -e "$demo/.zelmora-demo" ]; then
    echo "$demo exists and is not a demo board; remove it or move it away first." >&2
    exit 1
  fi
  rm -rf "$demo"
  "$build/tools/zelmora-makebbs" "$demo" >>"$log"
fi
# Installed as a sysop installs it: program, help file and sample templates
# in C:\ZELMORA\, beside the configuration (the templates replace the
# generator's short stand-ins of the same names).
if ! cmake --install "$build" --prefix "$demo/ZELMORA" --component program >>"$log" 2>&1; then
  echo "Installing into $demo/ZELMORA failed; see $log" >&2
  exit 1
fi
cd "$demo/ZELMORA"
export ZELMORA_DRIVES=$drives

if [ "$mode" = setup ]; then
  if ! $at_terminal; then
    echo "The setup program needs a terminal." >&2
    exit 1
  fi
  status=0
  ./zelmora 'C:\ZELMORA\ZELMORA.INI' -S || status=$?
  echo "Setup program ended with exit code $status."
  echo "Configuration: $demo/ZELMORA/ZELMORA.INI (C:\\ZELMORA\\ZELMORA.INI)"
  echo "Run the demo on it: ZELMORA_DRIVES='$drives' $demo/ZELMORA/zelmora 'C:\\ZELMORA\\ZELMORA.INI'"
  exit "$status"
fi

heading "Demo BBS in build/demo, drive C: (ZELMORA_DRIVES='$drives')"
echo "  C:\\TRIBBS\\   the BBS: $(($(stat -c %s "$demo/TRIBBS/MWORK/USERS.DAT") / 1024)) users, 3 conferences, today's dates"
echo "  C:\\ZELMORA\\  zelmora, its configuration ZELMORA.INI, the sample templates,"
echo "               the attachment RENEWAL.TXT"

heading "zelmora 'C:\\ZELMORA\\ZELMORA.INI'"
holder_pid=
if $at_terminal; then
  # A node of the demo BBS holds user record 20 for three seconds while the
  # run starts: the run waits for it, and the run screen stays up meanwhile.
  coproc HOLDER { exec "$build/tools/zelmora-holdrecord" "$demo/TRIBBS/MWORK/USERS.DAT" 1024 20 3; }
  holder_pid=$HOLDER_PID
  read -r _ <&"${HOLDER[0]}" || true
fi
status=0
./zelmora 'C:\ZELMORA\ZELMORA.INI' || status=$?
[ -n "$holder_pid" ] && wait "$holder_pid" 2>/dev/null || true
echo "Exit code $status."
if [ -n "$holder_pid" ]; then
  echo "(The run waited for user record 20, which the demo held locked for three"
  echo "seconds as a BBS node would while updating it.)"
fi

heading "Reminders posted: zelmora-readmsgs 'C:\\TRIBBS' 2"
./zelmora-readmsgs 'C:\TRIBBS' 2 || true

heading "Bulletins written in C:\\TRIBBS\\DISPLAY\\"
shopt -s nullglob
bulletins=("$demo"/TRIBBS/DISPLAY/*)
if [ ${#bulletins[@]} -eq 0 ]; then
  echo "(none)"
else
  # One line per user record: the variants written for it, and which group
  # (the sample templates say EXPIRED in the expired bulletins).
  for record in $(for f in "${bulletins[@]}"; do basename "${f%.*}"; done | sort -n -u); do
    files=$(cd "$demo/TRIBBS/DISPLAY" && ls -d "$record".* | tr '\n' ' ')
    group=logon
    if grep -q -a EXPIRED "$demo/TRIBBS/DISPLAY/$record".*; then group=expired; fi
    printf '  record %-3s %-8s %s\n' "$record" "$group" "$files"
  done
  first=$(for f in "${bulletins[@]}"; do echo "${f%.*}"; done | sort -t/ -k1,1 | sort -V | head -n 1)
  if $at_terminal && [ -e "$first.ANS" ]; then
    heading "$(basename "$first").ANS as a caller with an ANSI terminal sees it"
    show_text "$first.ANS" | bbs_colours
    printf '\033[0m'
  elif [ -e "$first.BBS" ]; then
    heading "$(basename "$first").BBS (the BBS turns its @X codes into colours)"
    show_text "$first.BBS"
  fi
fi

# Names are found without regard to case, as on DOS; the program creates
# the log with an upper-case name.
logfile=$(find . -maxdepth 1 -iname zelmora.log -print -quit)
logname=${logfile#./}
logname=${logname:-ZELMORA.LOG}
heading "Transaction log C:\\ZELMORA\\$logname"
if [ -n "$logfile" ]; then show_text "$logfile"; else echo "(not written)"; fi

heading "Where everything is"
echo "  the board:         $demo/TRIBBS"
echo "  messages:          $demo/TRIBBS/MWORK/M0002.TXT and M0002.HDR"
echo "  bulletins:         $demo/TRIBBS/DISPLAY/"
echo "  configuration:     $demo/ZELMORA/ZELMORA.INI"
echo "  templates:         $demo/ZELMORA/EXPIRING.* and EXPIRED.*"
echo "  transaction log:   $demo/ZELMORA/$logname"
echo "  build output:      $log"
echo "Open the setup program on this demo with: bash scripts/demo.sh --setup"
exit "$status"
