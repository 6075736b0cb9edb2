# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the test scripts that run corvaly-cli against corvaly-demo-sites,
# after script_cleanup.sh, with $cli and $sites naming the two programs.
# start_demo_sites LOG [OPTION...] starts the sites on seven free ports of
# 127.0.0.1 (the first in $base, chosen at the first start and kept for the
# next, so that settings made from it still hold), their output in LOG, and
# returns once they answer. $demo holds their process; it is ended at exit,
# or by stop_demo_sites.
source "$(dirname "${BASH_SOURCE[0]}")/free_ports.sh"
source "$(dirname "${BASH_SOURCE[0]}")/demo_settings.sh"
demo=""
base=""
kill_on_exit demo

start_demo_sites() {
  local log=$1
  shift
  if [ -z "$base" ]; then base=$(free_port_base 7); fi
  "$sites" --port-base "$base" "$@" >"$log" 2>&1 &
  demo=$!
  # Every site's port is open before any answers: one answering will do.
  for _ in $(seq 100); do
    "$cli" fetch "http://127.0.0.1:$((base + 6))/updateInfo.html" >/dev/null 2>&1 && return
    sleep 0.1
  done
  echo "FAIL: the demo sites did not answer: $(cat "$log")"
  return 1
}

stop_demo_sites() {
  kill "$demo"
  wait "$demo" 2>/dev/null || true
  demo=""
}
