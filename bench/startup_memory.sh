#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Time to first paint and idle resident memory of corvaly against a bare Qt
# Widgets window of the same size, each started RUNS times on its own Xvfb
# display. Prints the medians and the ratios (goal: each within 1.3x).
#
# usage: bench/startup_memory.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
corvaly=$build/src/corvaly
bare=$build/bench/bare_window
probe=$build/bench/first_paint_probe
for f in "$corvaly" "$bare" "$probe"; do
  [ -x "$f" ] || { echo "missing $f (build the targets corvaly, bare_window, first_paint_probe)" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -br -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# One run: prints "first-paint-ms rss-kib".
measure() {
  local program=$1 pid start paint rss
  export XDG_RUNTIME_DIR=$work/run-$RANDOM TMPDIR=$work/tmp
  mkdir -m 700 -p "$XDG_RUNTIME_DIR" "$TMPDIR"
  start=$(date +%s%3N)
  "$program" >/dev/null 2>&1 &
  pid=$!
  paint=$("$probe" "$pid" "$start" 20000)
  sleep 5
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$paint $rss"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

# Warm the file cache so that neither side pays for the first disk reads.
measure "$bare" >/dev/null
measure "$corvaly" >/dev/null

: >"$work/bare" ; : >"$work/corvaly"
for _ in $(seq "$runs"); do
  measure "$bare" >>"$work/bare"
  measure "$corvaly" >>"$work/corvaly"
done

bare_paint=$(cut -d' ' -f1 "$work/bare" | median)
bare_rss=$(cut -d' ' -f2 "$work/bare" | median)
corvaly_paint=$(cut -d' ' -f1 "$work/corvaly" | median)
corvaly_rss=$(cut -d' ' -f2 "$work/corvaly" | median)

printf '%-12s %12s %14s\n' "" "first paint" "idle RSS"
printf '%-12s %9s ms %10s KiB\n' "bare window" "$bare_paint" "$bare_rss"
printf '%-12s %9s ms %10s KiB\n' "corvaly" "$corvaly_paint" "$corvaly_rss"
awk -v a="$corvaly_paint" -v b="$bare_paint" -v c="$corvaly_rss" -v d="$bare_rss" \
  'BEGIN { printf "ratio        %9.2fx %13.2fx   (goal: each <= 1.30x)\n", a / b, c / d }'
