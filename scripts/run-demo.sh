#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the bundled demo sites from a built tree ($CORVALY_BUILD_DIR, else
# build/) and then Corvaly on them. Without a display it runs demo queries
# through corvaly-cli. CORVALY_DEMO_PORT_BASE moves the sites and the
# settings the program is started with together (the example settings, at
# those ports); CORVALY_DEMO_LATENCY is the sites' delay in milliseconds.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${CORVALY_BUILD_DIR:-build}
base=${CORVALY_DEMO_PORT_BASE:-17810}
[[ $base =~ ^[1-9][0-9]*$ ]] || {
  echo "CORVALY_DEMO_PORT_BASE must be a port number, not \"$base\"" >&2
  exit 2
}

work=$(mktemp -d)
demo_pid=""
# The sites are gone when this ends, so that a next run can take the ports.
cleanup() {
  if [ -n "$demo_pid" ]; then
    kill "$demo_pid" 2>/dev/null || true
    wait "$demo_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

if [ -n "${CORVALY_DEMO_PORT_BASE:-}" ]; then
  # The example settings name the sites at 17810 to 17816.
  perl -pe 's/127\.0\.0\.1:1781([0-6])\b/"127.0.0.1:" . ('"$base"' + $1)/ge' data/corvaly.ini >"$work/corvaly.ini"
  export CORVALY_CONFIG=$work/corvaly.ini
fi

"$BUILD_DIR"/tools/demo-sites/corvaly-demo-sites --port-base "$base" --latency "${CORVALY_DEMO_LATENCY:-300}" &
demo_pid=$!
# Wait until the timetable stand-in answers. Sites that could not start have
# said why; nothing runs on sites that are not there.
sites_up=no
for _ in $(seq 100); do
  kill -0 "$demo_pid" 2>/dev/null || break
  "$BUILD_DIR"/src/corvaly-cli fetch "http://127.0.0.1:$((base + 2))/" >/dev/null 2>&1 && {
    sites_up=yes
    break
  }
  sleep 0.1
done
if [ $sites_up = no ]; then
  echo "The demo sites did not start; CORVALY_DEMO_PORT_BASE=N ./run.sh moves them and the settings to ports N to N+6." >&2
  exit 1
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$BUILD_DIR"/src/corvaly "$@"
else
  echo "No display: running demo queries through corvaly-cli instead."
  echo
  echo "$ corvaly-cli zz 北京 上海"
  "$BUILD_DIR"/src/corvaly-cli zz 北京 上海
  echo
  echo "$ corvaly-cli yp 北京 上海 $(date +%F)"
  "$BUILD_DIR"/src/corvaly-cli yp 北京 上海 "$(date +%F)"
  echo
  echo "$ corvaly-cli resale --from 北京 --to 上海 --passes 3 --interval 1000"
  "$BUILD_DIR"/src/corvaly-cli resale --from 北京 --to 上海 --passes 3 --interval 1000
fi
