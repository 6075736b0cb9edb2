#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Automatic fetching at the demo sites' pace, read off their request log: a
# site answering 429 gets no request during its cool-down, quiet hours hold
# the watch, the resale boards are asked no more often than the budget, and
# a budget too small for the days watched is said once, with the interval it
# keeps.
# $2 = corvaly-cli, $3 = corvaly-demo-sites.
set -euo pipefail
cli=$2
sites=$3
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_cleanup.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/demo_sites.sh"
watcher=""
kill_on_exit watcher

fail() { echo "FAIL: $*"; exit 1; }

start_demo_sites "$work/requests.log" --refuse-remaining 429 --log-requests
{
  demo_settings "$base"
  echo "quietHours=23:00-06:00"
} >"$work/corvaly.ini"
requests() { grep -c -P "\t$1\t" "$work/requests.log" || true; }
wait_said() {  # wait_said PATTERN: until the watch's stderr holds it
  for _ in $(seq 100); do
    grep -q -- "$1" "$work/err" && return
    sleep 0.1
  done
  fail "expected \"$1\" on stderr, got: $(cat "$work/err")"
}
stop_watch() {
  kill -INT "$watcher"
  wait "$watcher" || true
  watcher=""
}

# Quiet hours: the watch says when it resumes and asks nothing.
"$cli" --config "$work/corvaly.ini" --now "2026-12-14 23:30:00" watch 北京 上海 2026-12-15 2>"$work/err" &
watcher=$!
wait_said "^corvaly-cli: quiet hours 23:00-06:00: automatic fetching resumes at 2026-12-15 06:00"
sleep 1
stop_watch
[ "$(requests "remaining tickets")" = 0 ] || fail "a request during quiet hours: $(cat "$work/requests.log")"

# The site refuses: one request, then none while it cools down, though a pass
# falls due (every 12 to 18 s) meanwhile.
sed -i '/^quietHours=/d' "$work/corvaly.ini"
"$cli" --config "$work/corvaly.ini" watch 北京 上海 "$(date -d tomorrow +%F)" --interval 15 2>"$work/err" &
watcher=$!
wait_said "^corvaly-cli: 127.0.0.1:$((base + 1)) cools down until [0-9:]\{8\} (status 429): no automatic fetch"
sleep 19
stop_watch
grep -q "the site refuses callers for now" "$work/err" || fail "the refusal sent the user to the settings: $(cat "$work/err")"
! grep -q "check remainingTicketHost" "$work/err" || fail "the refusal sent the user to the settings: $(cat "$work/err")"
[ "$(requests "remaining tickets")" = 1 ] ||
  fail "requests to the refusing site during its cool-down: $(grep -P '\tremaining tickets\t' "$work/requests.log")"

# The boards at 20 requests a minute: a pass every second, a board's request
# 3 s after its last at the soonest (2 s in the log's whole seconds).
"$cli" --config "$work/corvaly.ini" resale --from 北京 --to 上海 --passes 10 --interval 1000 >/dev/null 2>"$work/err" ||
  fail "resale: $(cat "$work/err")"
for board in "transfer board 1" "transfer board 2" "transfer board 3"; do
  times=$(grep -P "\t$board\t" "$work/requests.log" | cut -f1 | while read -r t; do date -d "$t" +%s; done)
  [ "$(wc -l <<<"$times")" -ge 3 ] || fail "$board asked too seldom: $(cat "$work/requests.log")"
  awk 'NR > 1 && $1 - last < 2 { bad = 1 } { last = $1 } END { exit bad }' <<<"$times" ||
    fail "$board asked sooner than its turn: $(cat "$work/requests.log")"
done
# Two days asked for every 15 s want 8 requests a minute: at 2 they go round
# every 60 s, said once rather than at every pass.
sed -i '/^maxRequestsPerMinute=/d' "$work/corvaly.ini"
echo "maxRequestsPerMinute=2" >>"$work/corvaly.ini"
"$cli" --config "$work/corvaly.ini" watch 北京 上海 "$(date -d tomorrow +%F)..$(date -d '2 days' +%F)" --interval 15 \
  2>"$work/err" &
watcher=$!
short="^corvaly-cli: at 2 requests a minute each watched day can be asked only every 60 seconds, "
wait_said "$short"
sleep 3
stop_watch
[ "$(grep -c "$short" "$work/err")" = 1 ] || fail "the short budget not said once: $(cat "$work/err")"
echo "ok"
