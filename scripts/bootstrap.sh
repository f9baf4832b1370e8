#!/usr/bin/env bash
# bootstrap.sh [build|test]
# Installs the Debian packages Zelmora needs, when any are missing: "build"
# only what builds and runs the program (the demo needs no more), "test"
# (the default) also what the test suite needs. As root it runs apt-get
# itself; otherwise it prints the command and fails.
set -euo pipefail

build_packages=(
  g++ cmake ninja-build pkg-config
  libncurses-dev
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  libvterm-dev faketime
  clang-format
  groff-base mandoc  # the manual page lints; each test is skipped without its tool
  man-db bsdextrautils  # man -l and column, as the README's commands use them
  # The fuzzing build: clang++ and its libFuzzer and sanitizer runtimes.
  clang libclang-rt-14-dev
)

case "${1:-test}" in
  build) packages=("${build_packages[@]}") ;;
  test) packages=("${build_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "Usage: bootstrap.sh [build|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  log=$(mktemp)
  if ! { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "Installing the packages failed." >&2
    exit 1
  fi
  rm -f "$log"
else
  echo "Zelmora needs these Debian packages: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
