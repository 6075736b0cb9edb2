#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A long run against the demo sites misbehaving at random: PASSES resale
# passes and MINUTES of a seat watch, side by side, both through corvaly-cli.
# Every 10 s it prints, for each of the two, resident memory (MB), threads,
# descriptors and sockets; at the end the change after warm-up (the first
# WARMUP_PASSES resale passes, or the first tenth of the watch), the slope
# after warm-up (MB per hour), the peak of the samples and the peak the
# kernel saw (the resident high-water mark, which also catches a page
# refused between two samples).
# Goal: memory within 5 MB of its level after warm-up, peak below 100 MB,
# threads and descriptors flat.
#
# usage: bench/soak.sh [BUILD_DIR] [PASSES] [MINUTES] [RATE] [SEED]
#        (defaults: build 1000 20 0.45 1; PASSES 1 s apart)
#        CORVALY_DEMO_PORT_BASE=N: the demo sites on the ports N to N+6
set -euo pipefail
build=${1:-build}
passes=${2:-1000}
minutes=${3:-20}
rate=${4:-0.45}
seed=${5:-1}
interval_ms=1000
warmup_passes=50
cli=$build/src/corvaly-cli
sites=$build/tools/demo-sites/corvaly-demo-sites
for f in "$cli" "$sites"; do
  [ -x "$f" ] || { echo "missing $f (build corvaly-cli and corvaly-demo-sites)" >&2; exit 2; }
done

here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../tests/support/script_cleanup.sh"
source "$here/../tests/support/free_ports.sh"

# Free ports of its own, clear of the usual demo sites and below the range
# of outgoing connections; CORVALY_DEMO_PORT_BASE=N puts them at N to N+6.
base=${CORVALY_DEMO_PORT_BASE:-$(free_port_base 7)}
"$sites" --port-base "$base" --faults "$rate" --faults-seed "$seed" >"$work/sites.log" 2>&1 &
sites_pid=$!
kill_on_exit sites_pid
host() { echo "127.0.0.1:$((base + $1))"; }
cat >"$work/corvaly.ini" <<INI
remainingTicketHost=$(host 1)
timetableHost=$(host 2)
resaleHost58=$(host 3)
resaleLinkHost58=$(host 3)
resaleHostHuoche=$(host 4)
resaleHostHuochepiao=$(host 5)
fallbackAddress=http://$(host 4)/
updateHost=$(host 6)
INI
for _ in $(seq 50); do (exec 3<>"/dev/tcp/127.0.0.1/$((base + 1))") 2>/dev/null && break; sleep 0.1; done

"$cli" --config "$work/corvaly.ini" resale --from 北京 --to 上海 --passes "$passes" --interval "$interval_ms" \
  >"$work/resale.out" 2>"$work/resale.err" &
resale=$!
kill_on_exit resale
"$cli" --config "$work/corvaly.ini" watch 北京 上海 "$(date -d tomorrow +%F)" --interval 15 \
  >"$work/watch.out" 2>"$work/watch.err" &
watch=$!
kill_on_exit watch

# pid -> "rssMB threads fds sockets highWaterMB", empty once it has ended.
sample() {
  local p=$1
  [ -r "/proc/$p/status" ] || return 0
  local rss threads fds sockets hwm
  rss=$(awk '/^VmRSS:/ {printf "%.1f", $2 / 1024}' "/proc/$p/status" 2>/dev/null) || return 0
  hwm=$(awk '/^VmHWM:/ {printf "%.1f", $2 / 1024}' "/proc/$p/status" 2>/dev/null) || return 0
  threads=$(awk '/^Threads:/ {print $2}' "/proc/$p/status" 2>/dev/null) || return 0
  fds=$(ls "/proc/$p/fd" 2>/dev/null | wc -l)
  sockets=$(ls -l "/proc/$p/fd" 2>/dev/null | grep -c 'socket:' || true)
  [ -n "$rss" ] && echo "$rss $threads $fds $sockets $hwm"
}

printf '%6s  %-28s  %-28s\n' "s" "resale: MB threads fds sockets" "watch: MB threads fds sockets"
start=$(date +%s)
watch_end=$((start + minutes * 60))
warmup_seconds=$((warmup_passes * interval_ms / 1000))
while :; do
  sleep 10
  now=$(( $(date +%s) - start ))
  r=$(sample "$resale" || true)
  w=$(sample "$watch" || true)
  [ -n "$r" ] && echo "$now $r" >>"$work/resale.samples"
  [ -n "$w" ] && echo "$now $w" >>"$work/watch.samples"
  printf '%6s  %-28s  %-28s\n' "$now" "$(cut -d' ' -f1-4 <<<"${r:-ended}")" "$(cut -d' ' -f1-4 <<<"${w:-ended}")"
  if [ "$(date +%s)" -ge "$watch_end" ] && [ -n "$w" ]; then kill -INT "$watch" 2>/dev/null || true; fi
  [ -z "$r" ] && [ -z "$w" ] && break
done
wait "$resale" && resale_rc=0 || resale_rc=$?
wait "$watch" 2>/dev/null || true

# Per program: the level at warm-up, the last level, the slope after warm-up
# (least squares), the peak, and the spread of threads and descriptors after
# warm-up.
summary() {  # NAME FILE WARMUP_SECONDS
  [ -s "$2" ] || { echo "$1: no samples"; return; }
  awk -v name="$1" -v warm="$3" '
    { t[NR] = $1; m[NR] = $2; th[NR] = $3; fd[NR] = $4; if ($2 > peak) peak = $2; if ($6 > hwm) hwm = $6 }
    END {
      for (i = 1; i <= NR && t[i] < warm; i++) {}
      if (i > NR) i = NR
      base = m[i]; n = 0; sx = sy = sxx = sxy = 0
      tmin = tmax = th[i]; fmin = fmax = fd[i]
      for (j = i; j <= NR; j++) {
        n++; sx += t[j]; sy += m[j]; sxx += t[j] * t[j]; sxy += t[j] * m[j]
        if (th[j] < tmin) tmin = th[j]; if (th[j] > tmax) tmax = th[j]
        if (fd[j] < fmin) fmin = fd[j]; if (fd[j] > fmax) fmax = fd[j]
      }
      slope = (n > 1 && n * sxx != sx * sx) ? (n * sxy - sx * sy) / (n * sxx - sx * sx) * 3600 : 0
      printf "%s: after warm-up %.1f MB, last %.1f MB (%+.1f), slope %+.2f MB/h, peak %.1f MB (high-water mark %.1f MB), threads %d-%d, descriptors %d-%d\n",
             name, base, m[NR], m[NR] - base, slope, peak, hwm, tmin, tmax, fmin, fmax
    }' "$2"
}
echo
summary resale "$work/resale.samples" "$warmup_seconds"
summary watch "$work/watch.samples" $((minutes * 6))
echo "resale exit status $resale_rc; its board summary:"
tail -3 "$work/resale.err"
