#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang under ASan and UBSan in build-fuzz/ and
# runs each for SECONDS over a working corpus seeded from tests/fuzz, as many
# at once as there are cores. TARGET names limit the run to those targets.
# An input that breaks a promise is saved in build-fuzz/findings/; copy it to
# tests/fuzz/regressions/TARGET/ once fixed, so the core tests keep it.
# Executions add up across runs in build-fuzz/executions.tsv. Inputs are cut
# to CORVALY_FUZZ_MAX_LEN bytes (32768, larger than any page of the demo
# sites); a smaller cut makes long runs of the page targets faster.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: scripts/fuzz.sh SECONDS [TARGET...]}
shift
dir=${CORVALY_FUZZ_BUILD_DIR:-build-fuzz}
max_len=${CORVALY_FUZZ_MAX_LEN:-32768}

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCORVALY_FUZZ=ON -DCORVALY_BUILD_TESTS=OFF -DCORVALY_BUILD_BENCH=OFF
cmake --build "$dir" --target fuzzers -j "$(nproc)"

# Allocation stacks are kept two frames deep: recording them whole took a
# third of the output target's time. What is checked is the same, and a
# report still shows the faulting access in full.
export ASAN_OPTIONS="detect_leaks=1:malloc_context_size=2"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$dir/findings" "$dir/status"
tally=$dir/executions.tsv
touch "$tally"

# Runs one target; its outcome goes to status/NAME, its report to stdout.
fuzz_one() {
  local name=$1 inputs=("$dir/work/$1") log=$dir/findings/$1.log runs total
  mkdir -p "$dir/work/$name"
  for saved in tests/fuzz/corpus/$name tests/fuzz/regressions/$name; do
    [ -d "$saved" ] && inputs+=("$saved")
  done
  if "$dir/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -max_len="$max_len" -print_final_stats=1 \
    -artifact_prefix="$dir/findings/$name-" "${inputs[@]}" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    printf '%s\t%s\n' "$name" "$runs" >>"$tally"
    total=$(awk -F'\t' -v n="$name" '$1 == n { s += $2 } END { print s }' "$tally")
    printf '%-20s %10s executions (%s in all runs)\n' "$name" "$runs" "$total"
    echo passed >"$dir/status/$name"
  else
    echo failed >"$dir/status/$name"
    {
      echo "$name: a finding, see $log"
      grep -E -A30 'ERROR|BrokenPromise|runtime error' "$log" | head -60 || tail -40 "$log"
    } >&2
  fi
}

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for binary in "$dir"/tests/fuzz/fuzz_*; do
    [ -f "$binary" ] && [ -x "$binary" ] && names+=("${binary##*/fuzz_}")
  done
fi
[ ${#names[@]} -gt 0 ] || { echo "no fuzz target was built" >&2; exit 1; }
for name in "${names[@]}"; do
  [ -x "$dir/tests/fuzz/fuzz_$name" ] || { echo "no fuzz target named $name" >&2; exit 2; }
done
rm -f "$dir"/status/*
for name in "${names[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  fuzz_one "$name" &
done
wait

failed=()
for name in "${names[@]}"; do
  [ "$(cat "$dir/status/$name" 2>/dev/null)" = passed ] || failed+=("$name")
done
echo "fuzz: $((${#names[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz findings in: ${failed[*]}" >&2
  exit 1
fi
