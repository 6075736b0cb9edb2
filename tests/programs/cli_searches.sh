#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# corvaly-cli's saved resale searches, end to end against corvaly-demo-sites
# on free ports: searches add, list, pause, resume and remove with the checks
# of resale, in the watch list file; a damaged list kept; and watches run,
# which runs them, alerts each new post once and, started again, goes on
# from what the history remembers.
# $2 = corvaly-cli, $3 = corvaly-demo-sites.
set -euo pipefail
cli=$2
sites=$3
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_cleanup.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/demo_sites.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/cli_checks.sh"
runner=""
second=""
kill_on_exit runner
kill_on_exit second

fail() { echo "FAIL: $*"; exit 1; }

start_demo_sites "$work/sites.log"
mkdir "$work/trip"
ini=$work/trip/corvaly.ini
list=$work/trip/watches.json
cat >"$work/alert.sh" <<'SH'
#!/bin/sh
cat >>"$(dirname "$0")/alerts"
echo >>"$(dirname "$0")/alerts"
SH
chmod +x "$work/alert.sh"
{
  demo_settings "$base"
  echo "maxRequestsPerMinute=600"
  echo "historyFile=$work/history.sqlite"
  echo "alertCommand=$work/alert.sh"
} >"$ini"
at_now=()
today=$(TZ=Asia/Shanghai date +%F)
tomorrow=$(TZ=Asia/Shanghai date -d tomorrow +%F)
yesterday=$(TZ=Asia/Shanghai date -d yesterday +%F)

run 0 searches list
[ -z "$out" ] || fail "an empty list shows: $out"
[ ! -e "$list" ] || fail "listing wrote the file"

# add: the options of resale; the name is what it asks unless given.
run 0 searches add --from 北京 --to 上海 --date "$tomorrow" --seat 硬卧
[ "$out" = "$(printf '北京-上海 %s\trunning\t北京\t上海\t\t%s\t硬卧' "$tomorrow" "$tomorrow")" ] || fail "added: $out"
grep -q '"searches"' "$list" || fail "no searches in watches.json: $(cat "$list")"
run 0 searches add --train G1 --name 高铁
run 0 watches add 北京 上海 "$tomorrow"
before=$(cat "$list")
for bad in "--from 北京" "--to 上海" "--from 北京 --to 上海 --date $yesterday" "--train G1 --seat 商务座" \
  "--from 北京 --to 上海 --date 2026-02-30" "--train K1 --name 高铁" "--from 北京 --to 上海 --date $tomorrow --seat 硬卧"; do
  run 2 searches add $bad
  [ "$(cat "$list")" = "$before" ] || fail "searches add $bad changed the list"
done
run 2 searches add --from 北京
said "give --from and --to, or --train"
run 2 searches add --train K1 --date "$yesterday"
said "--date $yesterday has passed: give today or a later day"
run 2 searches add --train K1 --name 高铁
said "--name: there is a search named 高铁 already"
run 2 searches add --from 北京 --to 上海 --date "$tomorrow" --seat 硬卧
said "the search 北京-上海 $tomorrow asks the same already"

run 0 --json searches list
grep -q '"date":"","fromStation":"","name":"高铁","seat":"全部","state":"running","toStation":"","train":"G1"' <<<"$out" ||
  fail "--json list: $out"
run 0 searches pause 高铁
[ "$(cut -f1,2 <<<"$out")" = "$(printf '高铁\tpaused')" ] || fail "paused: $out"
run 2 searches remove 高铁 无此搜索
said "there is no search named 无此搜索"
run 0 searches list
[ "$(cut -f1,2 <<<"$out")" = "$(printf '北京-上海 %s\trunning\n高铁\tpaused' "$tomorrow")" ] || fail "list: $out"
run 0 searches resume 高铁
run 0 searches remove 高铁 "北京-上海 $tomorrow"
[ "$(cut -f2 <<<"$out" | sort -u)" = removed ] || fail "remove echoed: $out"
run 0 watches list
[ "$(cut -f1 <<<"$out")" = 北京-上海 ] || fail "the searches' edits lost the watch: $out"
run 0 watches remove 北京-上海

# A damaged list is said, and kept aside by the next edit.
cp "$list" "$work/good.json"
echo '{"version": 1, "watches": [], "searches": [{"name": "x"}]}' >"$list"
run 2 searches list
said "$list: searches\[0\].to: wants both stations, or a train"
run 0 searches add --from 北京 --to 上海
said "$list: .* that list was kept as $list.damaged-"
ls "$list".damaged-* >/dev/null || fail "no copy of the damaged list"

# watches run runs the saved searches: each new post printed with the
# search's name first and alerted once.
posts_printed() { [ -s "$1" ] && grep -q $'^北京-上海\t' "$1"; }
"$cli" --config "$ini" watches run >"$work/posts1" 2>"$work/run1.err" &
runner=$!
for _ in $(seq 150); do posts_printed "$work/posts1" && break; sleep 0.1; done
posts_printed "$work/posts1" || fail "no post printed: $(cat "$work/run1.err")"
# One program runs them at a time.
"$cli" --config "$ini" watches run >"$work/posts-second" 2>"$work/second.err" &
second=$!
for _ in $(seq 50); do grep -q "saved searches are run by another Corvaly" "$work/second.err" && break; sleep 0.1; done
grep -q "corvaly-cli: the saved searches are run by another Corvaly (corvaly-cli, pid $runner)" "$work/second.err" ||
  fail "the second run did not wait: $(cat "$work/second.err")"
kill -INT "$second"; wait "$second" || true; second=""
[ ! -s "$work/posts-second" ] || fail "the waiting run printed posts: $(cat "$work/posts-second")"
for _ in $(seq 100); do [ -s "$work/alerts" ] && break; sleep 0.1; done
sleep 1
kill -INT "$runner"
rc=0; wait "$runner" || rc=$?
runner=""
[ "$rc" = 0 ] || fail "watches run ended with $rc: $(cat "$work/run1.err")"
awk -F'\t' 'NF != 12 || $1 != "北京-上海" || $11 !~ /^http/ { exit 1 }' "$work/posts1" ||
  fail "post lines: $(head -3 "$work/posts1")"
grep -q '"kind":"resale"' "$work/alerts" || fail "no resale alert: $(cat "$work/alerts")"

# Started again it goes on: a post posted since is new, none shown before is.
"$cli" --config "$ini" watches run >"$work/posts2" 2>"$work/run2.err" &
runner=$!
for _ in $(seq 200); do posts_printed "$work/posts2" && break; sleep 0.1; done
kill -INT "$runner"
rc=0; wait "$runner" || rc=$?
runner=""
posts_printed "$work/posts2" || fail "no new post after the restart: $(cat "$work/run2.err")"
cut -f11 "$work/posts1" | tr 'A-Z' 'a-z' | sort >"$work/urls1"
cut -f11 "$work/posts2" | tr 'A-Z' 'a-z' | sort >"$work/urls2"
[ -z "$(comm -12 "$work/urls1" "$work/urls2")" ] || fail "posts shown again after the restart: $(comm -12 "$work/urls1" "$work/urls2")"
[ -z "$(sort "$work/urls1" "$work/urls2" | uniq -d)" ] || fail "a post printed twice"
alerted=$(grep -o '"postURL":"[^"]*"' "$work/alerts" | tr 'A-Z' 'a-z' | sort)
[ -z "$(uniq -d <<<"$alerted")" ] || fail "a post alerted twice: $(uniq -d <<<"$alerted")"
[ "$(wc -l <<<"$alerted")" = "$(cat "$work/urls1" "$work/urls2" | wc -l)" ] ||
  fail "alerted $(wc -l <<<"$alerted") posts, printed $(cat "$work/urls1" "$work/urls2" | wc -l)"
echo "PASS"
