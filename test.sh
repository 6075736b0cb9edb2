#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs the tests.
#   ./test.sh                     every test, in build/ (or $CORVALY_BUILD_DIR)
#   ./test.sh --sanitize=address  every test under ASan and UBSan, in build-asan/
#   ./test.sh --sanitize=thread   every test that starts no program under TSan, in build-tsan/
#   ./test.sh --fuzz SECONDS      every fuzz target that long, in build-fuzz/
set -euo pipefail
cd "$(dirname "$0")"

usage() {
  echo "usage: ./test.sh [--sanitize=address|--sanitize=thread | --fuzz SECONDS]" >&2
  exit 2
}
sanitizer=""
fuzz_seconds=""
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize=address | --sanitize=thread) sanitizer=${1#--sanitize=} ;;
    --fuzz)
      [ $# -ge 2 ] && [[ $2 =~ ^[1-9][0-9]*$ ]] || usage
      fuzz_seconds=$2
      shift
      ;;
    *) usage ;;
  esac
  shift
done
[ -n "$sanitizer" ] && [ -n "$fuzz_seconds" ] && usage

scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen

if [ -n "$fuzz_seconds" ]; then
  exec scripts/fuzz.sh "$fuzz_seconds"
fi

if [ -z "$sanitizer" ]; then
  scripts/build.sh
  ctest --test-dir "${CORVALY_BUILD_DIR:-build}" --output-on-failure -j "$(nproc)"
  exit
fi

# A sanitizer report ends the process with an error, so it fails its test.
dir=build-${sanitizer/address/asan}
dir=${dir/thread/tsan}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCORVALY_SANITIZE="$sanitizer" -DCORVALY_BUILD_BENCH=OFF
cmake --build "$dir" -j "$(nproc)"
supp=$PWD/tests/sanitizers
if [ "$sanitizer" = address ]; then
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
  export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
else
  # Qt is not instrumented: reports that lie wholly inside it are suppressed.
  # The checker cannot follow a program started through QProcess, so the
  # command-line script, whose watch runs an alert command, is left out and
  # the tests that start programs skip themselves.
  export TSAN_OPTIONS="suppressions=$supp/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" -E '^program_cli_commands$'
fi
