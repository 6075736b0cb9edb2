#!/usr/bin/env bash
# Builds the fuzz targets with clang under ASan and UBSan in build-fuzz/ and
# runs each for SECONDS over a working corpus seeded from tests/fuzz. An input
# that breaks a promise is saved in build-fuzz/findings/; copy it to
# tests/fuzz/regressions/TARGET/ once fixed, so the core tests keep it.
# Executions add up across runs in build-fuzz/executions.tsv.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: scripts/fuzz.sh SECONDS}
dir=${CORVALY_FUZZ_BUILD_DIR:-build-fuzz}

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCORVALY_FUZZ=ON -DCORVALY_BUILD_TESTS=OFF -DCORVALY_BUILD_BENCH=OFF
cmake --build "$dir" --target fuzzers -j "$(nproc)"

export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$dir/findings"
tally=$dir/executions.tsv
touch "$tally"
failed=()
ran=0
for binary in "$dir"/tests/fuzz/fuzz_*; do
  [ -f "$binary" ] && [ -x "$binary" ] || continue
  ran=$((ran + 1))
  name=${binary##*/fuzz_}
  inputs=("$dir/work/$name")
  mkdir -p "$dir/work/$name"
  for saved in tests/fuzz/corpus/$name tests/fuzz/regressions/$name; do
    [ -d "$saved" ] && inputs+=("$saved")
  done
  log=$dir/findings/$name.log
  if "$binary" -max_total_time="$seconds" -timeout=10 -max_len=32768 -print_final_stats=1 \
    -artifact_prefix="$dir/findings/$name-" "${inputs[@]}" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    printf '%s\t%s\n' "$name" "$runs" >>"$tally"
    total=$(awk -F'\t' -v n="$name" '$1 == n { s += $2 } END { print s }' "$tally")
    printf '%-20s %10s executions (%s in all runs)\n' "$name" "$runs" "$total"
  else
    failed+=("$name")
    echo "$name: a finding, see $log" >&2
    grep -E -A30 'ERROR|BrokenPromise|runtime error' "$log" | head -60 >&2 || tail -40 "$log" >&2
  fi
done
echo "fuzz: $((ran - ${#failed[@]})) passed, ${#failed[@]} failed"
[ "$ran" -gt 0 ] || { echo "no fuzz target was built" >&2; exit 1; }
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz findings in: ${failed[*]}" >&2
  exit 1
fi
