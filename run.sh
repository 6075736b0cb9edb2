#!/usr/bin/env bash
# Installs what is missing, builds, starts the bundled demo sites and then
# Corvaly on them. Without a display it runs demo queries through corvaly-cli.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
BUILD_DIR=${CORVALY_BUILD_DIR:-build}

"$BUILD_DIR"/tools/demo-sites/corvaly-demo-sites --latency "${CORVALY_DEMO_LATENCY:-300}" &
demo_pid=$!
trap 'kill "$demo_pid" 2>/dev/null || true' EXIT
# Wait until the timetable stand-in answers.
for _ in $(seq 50); do
  "$BUILD_DIR"/src/corvaly-cli fetch http://127.0.0.1:47812/ >/dev/null 2>&1 && break
  sleep 0.1
done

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
