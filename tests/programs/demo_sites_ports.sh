#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The demo sites on ports another program holds, and the demo run on them:
# the sites stop with the port, its holder and --port-base; the run stops
# before any query; moved by CORVALY_DEMO_PORT_BASE it runs, and runs again
# at once after a previous run. $2 = corvaly-cli, $3 = corvaly-demo-sites.
set -euo pipefail
cli=$2
sites=$3
here=$(dirname "${BASH_SOURCE[0]}")
run_demo=$here/../../scripts/run-demo.sh
source "$here/../support/script_cleanup.sh"
source "$here/../support/free_ports.sh"
holder=""
kill_on_exit holder

fail() {
  echo "FAIL: $*"
  exit 1
}

# The holder takes the ports first-6 to first; the moved runs take
# first+7 to first+13.
first=$(($(free_port_base 20) + 6))
"$sites" --port-base $((first - 6)) >"$work/holder.log" 2>&1 &
holder=$!
for _ in $(seq 100); do
  "$cli" fetch "http://127.0.0.1:$first/" >/dev/null 2>&1 && break
  sleep 0.1
done

# Sites on the holder's last port, and sites on all of its ports (a second
# instance must not share them). Sites that did start are ended, not waited
# for.
for base in "$first" $((first - 6)); do
  rc=0
  timeout 60 "$sites" --port-base "$base" >/dev/null 2>"$work/err" || rc=$?
  message=$(cat "$work/err")
  [ "$rc" != 0 ] && [ "$rc" != 124 ] || fail "sites at $base started on taken ports"
  grep -q "port $base " <<<"$message" || fail "sites at $base do not name port $base: $message"
  grep -q -- "--port-base" <<<"$message" || fail "sites at $base do not tell how to move: $message"
  grep -q "corvaly-demo-sites (pid $holder)" <<<"$message" || fail "sites at $base do not name the holder: $message"
done

# The demo run builds nothing: it takes the programs beside the sites.
export CORVALY_BUILD_DIR
CORVALY_BUILD_DIR=$(cd "$(dirname "$sites")/../.." && pwd)
export CORVALY_DEMO_LATENCY=0
unset DISPLAY WAYLAND_DISPLAY

rc=0
CORVALY_DEMO_PORT_BASE=$first "$run_demo" >"$work/out" 2>"$work/err" || rc=$?
[ "$rc" != 0 ] || fail "the demo run went on without its sites"
grep -q "port $first " "$work/err" || fail "the demo run does not name port $first: $(cat "$work/err")"
grep -q -- "--port-base" "$work/err" || fail "the demo run does not tell how to move: $(cat "$work/err")"
grep -q "corvaly-cli" "$work/out" && fail "the demo run queried sites that are not there: $(cat "$work/out")"

# Moved past the holder, twice in a row: each run's queries reach its own
# sites, which the first run has closed when the second starts. The ports
# were free when chosen, but a program of another test may take one since:
# such a run is tried again on other free ports.
moved=$((first + 7))
for round in 1 2; do
  for _ in 1 2 3; do
    rc=0
    CORVALY_DEMO_PORT_BASE=$moved "$run_demo" >"$work/out" 2>"$work/err" || rc=$?
    [ "$rc" != 0 ] && grep -q " is taken" "$work/err" && ! grep -q "(pid $holder)" "$work/err" || break
    moved=$(free_port_base 7)
  done
  [ "$rc" = 0 ] || fail "moved demo run $round failed: $(cat "$work/err")"
  grep -q $'\t上海' "$work/out" || fail "moved demo run $round shows no rows: $(cat "$work/out" "$work/err")"
  (exec 3<>"/dev/tcp/127.0.0.1/$((moved + 2))") 2>/dev/null && fail "demo run $round left its sites running"
done
echo "PASS"
