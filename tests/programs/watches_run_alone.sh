#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One program at a time runs a watch list: a second and a third `watches run`
# on the same list ask the site nothing and say which program runs it; the
# first to see the list free takes over when the runner ends, by SIGINT or
# by SIGKILL, and the passes at the site are those of one runner. The
# desktop program and `watches run` take turns the same way.
# $1 = corvaly, $2 = corvaly-cli, $3 = corvaly-demo-sites.
set -euo pipefail
corvaly=$1
cli=$2
sites=$3
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_cleanup.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/demo_sites.sh"
a="" b="" c="" desktop=""
kill_on_exit desktop
kill_on_exit a
kill_on_exit b
kill_on_exit c

fail() { echo "FAIL: $*"; exit 1; }

start_demo_sites "$work/requests.log" --log-requests
{
  demo_settings "$base"
  echo "maxRequestsPerMinute=600"
} >"$work/corvaly.ini"
# A pass asks for the list's pages in turn: counted by its first.
passes() { grep -c -P "\tremaining tickets\t.*&page=$" "$work/requests.log" || true; }
day=$(date -d tomorrow +%F)
# One day at a long interval: each runner asks once when it starts, then not
# again within the test.
"$cli" --config "$work/corvaly.ini" watches add 北京 上海 "$day" --seats 硬卧 --interval 600 >/dev/null
start() {  # start NAME: `watches run`, its output in NAME.hits and NAME.err
  "$cli" --config "$work/corvaly.ini" watches run >"$work/$1.hits" 2>"$work/$1.err" &
}
wait_passes() {  # wait_passes N: until the site has seen N passes
  for _ in $(seq 150); do
    [ "$(passes)" -ge "$1" ] && break
    sleep 0.1
  done
  [ "$(passes)" = "$1" ] || fail "$(passes) passes where $1 were due: $(cat "$work/requests.log")"
}
wait_for() {  # wait_for FILE PATTERN
  for _ in $(seq 150); do
    grep -q -- "$2" "$work/$1" && return
    sleep 0.1
  done
  fail "expected \"$2\" in $1, got: $(cat "$work/$1")"
}

start a
a=$!
wait_for a.hits $'^北京-上海\t'
start b
b=$!
start c
c=$!
for waiter in b c; do
  wait_for $waiter.err "^corvaly-cli: the watch list is run by another Corvaly (corvaly-cli, pid $a): this one waits"
done
sleep 1
[ "$(passes)" = 1 ] || fail "the waiting programs asked the site: $(cat "$work/requests.log")"
[ ! -s "$work/b.hits" ] && [ ! -s "$work/c.hits" ] || fail "a waiting program printed hits"

# The runner ends as asked: one of the two takes over, the other waits on.
kill -INT "$a"
wait "$a" || fail "the first runner ended with $?: $(cat "$work/a.err")"
a=""
for _ in $(seq 150); do [ -s "$work/b.hits" ] || [ -s "$work/c.hits" ] && break; sleep 0.1; done
if [ -s "$work/b.hits" ]; then next=b; last=c; else next=c; last=b; fi
wait_for $next.err "the other Corvaly has ended: this one runs the watch list now"
sleep 1
[ ! -s "$work/$last.hits" ] || fail "both waiting programs took over"
[ "$(passes)" = 2 ] || fail "passes after the takeover: $(cat "$work/requests.log")"
runner=${!next}
wait_for $last.err "(corvaly-cli, pid $runner): this one waits"

# Killed, the runner leaves the list free to the last one.
kill -KILL "$runner"
wait "$runner" 2>/dev/null || true
eval "$next=\"\""
wait_for $last.hits $'^北京-上海\t'
[ "$(passes)" = 3 ] || fail "passes after the second takeover: $(cat "$work/requests.log")"
kill -INT "${!last}"
wait "${!last}" || fail "the last runner ended with $?: $(cat "$work/$last.err")"
eval "$last=\"\""

# The desktop program runs the list; `watches run` waits for it, naming it.
export QT_QPA_PLATFORM=offscreen TMPDIR=$work/tmp
mkdir -m 700 -p "$TMPDIR"
"$corvaly" --config "$work/corvaly.ini" >"$work/desktop.log" 2>&1 &
desktop=$!
wait_passes 4
start a
a=$!
wait_for a.err "^corvaly-cli: the watch list is run by another Corvaly (corvaly, pid $desktop): this one waits"
sleep 1
[ "$(passes)" = 4 ] && [ ! -s "$work/a.hits" ] || fail "watches run asked the site while the desktop ran the list"
kill -KILL "$desktop"
wait "$desktop" 2>/dev/null || true
desktop=""
wait_for a.hits $'^北京-上海\t'
wait_passes 5

# And the other way round: the desktop waits for `watches run`, then runs the list.
"$corvaly" --config "$work/corvaly.ini" >"$work/desktop.log" 2>&1 &
desktop=$!
sleep 3
kill -0 "$desktop" || fail "the desktop program ended: $(cat "$work/desktop.log")"
[ "$(passes)" = 5 ] || fail "the desktop program asked the site while watches run ran the list"
kill -INT "$a"
wait "$a" || fail "watches run ended with $?: $(cat "$work/a.err")"
a=""
wait_passes 6
