#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# corvaly-cli longer and transfer against corvaly-demo-sites, where G103 from
# 天津南 to 南京南 is sold out on 2026-12-14 while wider pairs still sell.
# $2 = corvaly-cli, $3 = corvaly-demo-sites.
set -euo pipefail
cli=$2
sites=$3
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_cleanup.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/demo_sites.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/cli_checks.sh"

fail() { echo "FAIL: $*"; exit 1; }

start_demo_sites "$work/sites.log"
ini=$work/corvaly.ini
{ demo_settings "$base"; echo "historyFile="; echo "maxRequestsPerMinute=1200"; } >"$ini"
at_now=(--now "2026-12-10 08:00:00")

run 0 longer 天津南 南京南 2026-12-14 G103
[ "$(wc -l <<<"$out")" = 6 ] || fail "longer gave not the 6 pairs of longerPairs: $out"
[ "$(head -n1 <<<"$out" | cut -f1-4)" = "$(printf '买 北京南→南京南\t乘 天津南→南京南\t2026-12-14\tG103')" ] ||
  fail "longer's nearest pair: $out"
said "7 of 7 queries done"

run 0 longer 天津南 南京南 2026-12-14 G103 --pairs 2 --shorter
[ "$(wc -l <<<"$out")" = 4 ] || fail "longer --pairs 2 --shorter: $out"
[ "$(grep -c '需上车补票$' <<<"$out")" = 2 ] || fail "the shorter pairs are not labelled: $out"

run 0 --json longer 天津南 南京南 2026-12-14 G103 --pairs 1
grep -q '"extraStops":1,' <<<"$out" || fail "longer --json: $out"

run 2 longer 天津南 南京南 2026-12-14 G1
said "G1 does not run from 天津南 to 南京南"
run 2 longer 天津南 南京南 2026-12-01 G103
said "DATE has passed"

# A site that does not answer is said per query, never as no seats.
printf 'remainingTicketHost=127.0.0.1:1\ntimetableHost=127.0.0.1:%s\nhistoryFile=\n' "$((base + 2))" >"$work/down.ini"
rc=0; "$cli" --config "$work/down.ini" "${at_now[@]}" longer 天津南 南京南 2026-12-14 G103 --pairs 2 >"$work/out" 2>"$work/err" || rc=$?
[ "$rc" = 1 ] || fail "longer against a closed site exited $rc"
[ ! -s "$work/out" ] || fail "longer against a closed site printed rows: $(cat "$work/out")"
said "买 北京南→南京南 2026-12-14: 远程数据源连接失败"

run 0 transfer 北京 上海 2026-12-14 --max-change 120
[ "$(wc -l <<<"$out")" -ge 3 ] || fail "transfer found too few plans: $out"
while IFS=$'\t' read -r _ _ from to _ _ _ change _ _ from2 _; do
  [ "$change" -ge 30 ] && [ "$change" -le 120 ] || fail "a change of $change minutes at $to"
  [ "${to:0:2}" = "${from2:0:2}" ] || fail "a change from $to at $from2"
  [ "${from:0:2}" = 北京 ] || fail "a first leg from $from"
done <<<"$out"
run 0 transfer 北京 上海 2026-12-14 --via 南京南 --plans 2
[ "$(wc -l <<<"$out")" = 2 ] || fail "transfer --via --plans 2: $out"
[ "$(cut -f4 <<<"$out" | sort -u)" = 南京南 ] || fail "transfer --via 南京南 changed elsewhere: $out"
run 2 transfer 北京 上海 2026-12-14 --min-change 60 --max-change 30
said "--max-change wants"
run 2 transfer 北京 上海 2026-12-14 --via 南京南 --via 火星
said "--via wants a station name"
echo PASS
