#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# corvaly-cli end to end: every command against corvaly-demo-sites started on
# free ports of 127.0.0.1, with its exit codes.
# $2 = corvaly-cli, $3 = corvaly-demo-sites.
set -euo pipefail
cli=$2
sites=$3
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_cleanup.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/demo_sites.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/cli_checks.sh"
watcher=""
kill_on_exit watcher

fail() { echo "FAIL: $*"; exit 1; }

start_demo_sites "$work/sites.log"
ini=$work/corvaly.ini
demo_settings "$base" >"$ini"
# Every run takes this as now, so the dates below hold whatever day it is
# and wherever the machine is: Beijing's last second of 14 December.
at_now=(--now "2026-12-14 23:59:59 +08:00")

run 0 --version
[ "$out" = "corvaly-cli v0.5 beta" ] || fail "--version: $out"
run 0 --help
for part in "Exit status:" "  3   a watch ended without a hit" "--json" " D 动车" "Commands:" "  update-check"; do
  grep -qF -- "$part" <<<"$out" || fail "--help lacks \"$part\""
done
run 2
said "no command given"
run 2 nosuchcommand
said "unknown command \"nosuchcommand\": see corvaly-cli --help"
run 2 --now "tomorrow" pinyin x
said "--now wants"
run 2 pinyin --max
said ".*"
grep -q "^corvaly-cli: usage: corvaly-cli pinyin" "$work/err" || fail "no usage line: $(cat "$work/err")"
printf 'timetableHost=127.0.0.1:1\n; the next line is broken\nupdate host\n' >"$work/bad.ini"
rc=0; "$cli" --config "$work/bad.ini" pinyin x 2>"$work/err" || rc=$?
[ "$rc" = 2 ] || fail "a broken settings file exited $rc"
said "$work/bad.ini:3: not a valid INI line"

run 0 pinyin 北京
[ "$out" = "BEIJING" ] || fail "pinyin: $out"
run 0 pinyin --flags 2 佛山
[ "$out" = "?S" ] || fail "pinyin --flags 2: $out"
run 0 pinyin --flags 5 "北京 South"
[ "$out" = "BEIJING SOUTH" ] || fail "pinyin --flags 5: $out"

# sale-date: presaleDays ahead, the opening day counted.
run 0 sale-date 2026-12-30
[ "$out" = "$(printf '2026-12-30\t2026-12-16\t2')" ] || fail "sale-date: $out"
run 0 sale-date 2026-12-20 --days 30
[ "$out" = "$(printf '2026-12-20\t2026-11-21\t0')" ] || fail "sale-date --days: $out"
run 0 --json sale-date 2026-12-30
grep -qF '{"date":"2026-12-30","daysLeft":2,"saleDate":"2026-12-16"}' <<<"$out" || fail "sale-date --json: $out"
run 2 sale-date 2026-12-14 --days 0
run 2 sale-date 2026-12-13
said "DATE has passed"

run 0 suggest beijing
[ "$out" = "$(printf '北京\n北京西\n北京南\n北京东\n北京北')" ] || fail "suggest: $out"
run 0 suggest 上海
[ "$(head -n1 <<<"$out")" = "上海" ] || fail "suggest 上海: $out"

run 0 zz 北京 上海
[ "$(wc -l <<<"$out")" -ge 10 ] || fail "zz gave too few rows"
grep -q $'\t上海' <<<"$out" || fail "zz rows do not reach 上海"
train=$(head -n1 <<<"$out" | cut -f1)
run 2 zz 北京 ""
said "give both stations: zz FROM TO"
grep -q "error:" "$work/err" && fail "zz error text keeps its prefix"

run 0 cc "$train"
[ "$(head -n1 <<<"$out" | cut -f1)" = "$train" ] || fail "cc $train: $out"
run 2 cc ""
said "give the train number: cc TRAIN"

run 0 yp 北京 上海 2026-12-14
rows=$(wc -l <<<"$out")
[ "$rows" -gt 50 ] || fail "yp gave $rows rows, expected several pages of them"
# Numbers of digits count as P, so every class shows.
cut -f1 <<<"$out" | grep -qv '^[CDZTKPLG0-9]' && fail "yp shows a class outside the filter"
cut -f1 <<<"$out" | grep -q '^G' || fail "yp hides the G trains"
train=$(head -n1 <<<"$out" | cut -f1)
# The query's counts are in the history, as many rows as the train has classes.
run 0 history seats 北京 上海 2026-12-14 --train "$train"
[ "$(wc -l <<<"$out")" = 5 ] || fail "history seats after one query: $out"
awk -F'\t' -v t="$train" 'NF != 8 || $5 != t || $8 != "no" { exit 1 }' <<<"$out" || fail "history seats rows: $out"
run 2 history seats 北京 上海 2026-12-14 --class 一等座
said "--class wants"
# A train number lists that train alone, though the site answers with every
# train whose number begins with it; a number no train has is said.
run 0 yp 北京 上海 2026-12-14 G1
[ "$(cut -f1 <<<"$out")" = G1 ] || fail "yp TRAIN G1 lists: $(cut -f1 <<<"$out" | tr '\n' ' ')"
run 0 yp 北京 上海 2026-12-14 G9999
[ -z "$out" ] || fail "yp G9999 lists: $out"
said "no train G9999 for this route and date"
run 0 yp --classes D 北京 上海 2026-12-14
cut -f1 <<<"$out" | grep -qv '^D' && fail "yp --classes D shows other classes"
cut -f1 <<<"$out" | grep -q '^D' || fail "yp --classes D hides the D trains"
run 0 yp --classes G 北京 上海 2026-12-14
cut -f1 <<<"$out" | grep -qv '^[GC]' && fail "yp --classes G shows other classes"
cut -f1 <<<"$out" | grep -q '^G' || fail "yp --classes G hides the G trains"
for classes in X d "D Z"; do
  run 2 yp --classes "$classes" 北京 上海 2026-12-14
  grep -q -- "--classes wants" "$work/err" || fail "yp --classes $classes: $(cat "$work/err")"
done
# --with-seats [N]: only the trains with 有 or N seats in one of the five classes.
run 0 yp 北京 上海 2026-12-14
all=$out
for least in "" 1 20; do
  run 0 yp 北京 上海 2026-12-14 --with-seats $least
  kept=$(awk -F'\t' -v n="${least:-1}" '{ for (i = 6; i <= 10; i++) if ($i == "有" || ($i ~ /^[0-9]+$/ && $i + 0 >= n)) { print; next } }' <<<"$all")
  [ -n "$kept" ] && [ "$out" = "$kept" ] || fail "yp --with-seats $least: $out"
done
run 2 yp 北京 上海 2026-12-13
said "DATE has passed: give today or a later day"
# The day that has passed is Beijing's: at 17:00 on a UTC machine, or 20:27
# in Los Angeles, 3 January has ended there and 4 January has begun (the
# zones as POSIX rules, which need no zone files).
for zone_now in "UTC0|2027-01-03 17:00:00" "PST8PDT,M3.2.0,M11.1.0|2027-01-03 20:27:00"; do
  rc=0
  TZ=${zone_now%%|*} "$cli" --config "$ini" --now "${zone_now#*|}" yp 北京 上海 2027-01-03 >/dev/null 2>"$work/err" ||
    rc=$?
  [ "$rc" = 2 ] || fail "yp of Beijing's yesterday at ${zone_now#*|} in ${zone_now%%|*} exited $rc"
  said "DATE has passed: give today or a later day"
  TZ=${zone_now%%|*} "$cli" --config "$ini" --now "${zone_now#*|}" yp 北京 上海 2027-01-04 >/dev/null 2>"$work/err" ||
    fail "yp of Beijing's today at ${zone_now#*|} in ${zone_now%%|*}: $(cat "$work/err")"
done
run 2 yp "" 上海 2026-12-14
said "FROM is empty: give the departure station"
run 2 yp 北京 "" 2026-12-14
said "TO is empty: give the arrival station"
run 2 yp 北京 上海 2026-12-1x
said "DATE wants a date as YYYY-MM-DD"
run 2 yp 火星站 上海 2026-12-14
said "FROM: no such station"
run 2 yp 北京 火星站 2026-12-14
said "TO: no such station"
run 2 yp 北京 北京 2026-12-14
said "FROM and TO are the same station: give two different stations"

run 0 yp 北京 上海 2026-12-14 --depart-after 21:00 --depart-before 07:00
[ -n "$out" ] || fail "yp across midnight shows nothing"
cut -f4 <<<"$out" | awk '$0 < "21:00" && $0 > "07:00" { exit 1 }' || fail "yp shows trains outside 21:00-07:00"
run 0 yp 北京 上海 2026-12-14 --depart-before 08:00
cut -f4 <<<"$out" | awk '$0 > "08:00" { exit 1 }' || fail "yp --depart-before 08:00: $out"
run 2 yp 北京 上海 2026-12-14 --depart-after 7:30

# watch: the first pass at once; with --once the first hit ends it, after the
# alert command has had the hits on its standard input.
cat >"$work/alert.sh" <<SH
#!/bin/sh
cat >>"$work/alerts"
echo >&2 "alert ran"
SH
chmod +x "$work/alert.sh"
cp "$ini" "$work/alerting.ini"
echo "alertCommand=$work/alert.sh" >>"$work/alerting.ini"
rc=0
"$cli" --config "$work/alerting.ini" "${at_now[@]}" watch 北京 上海 2026-12-14 --seats 硬卧 --once \
  >"$work/hits" 2>"$work/err" || rc=$?
[ "$rc" = 0 ] || fail "watch --once exited $rc: $(cat "$work/err")"
[ -s "$work/hits" ] || fail "watch --once printed no hit"
awk -F'\t' 'NF != 9 || $2 != "2026-12-14" || $4 != "硬卧" || $3 == "" || $5 == "" { exit 1 }' "$work/hits" ||
  fail "watch hit lines: $(cat "$work/hits")"
[ "$(wc -l <"$work/alerts")" = 1 ] || fail "one pass, one alert: $(cat "$work/alerts")"
grep -q '^{"kind":"watch","rows":\[{.*"trainNo":"'"$(head -n1 "$work/hits" | cut -f3)"'"' "$work/alerts" ||
  fail "alert input: $(cat "$work/alerts")"
grep -q "alert ran" "$work/err" || fail "the alert command did not run to its end"
# The pass with its hit, and the alert command's run, are in the history.
run 0 history seats 北京 上海 2026-12-14 --train "$(head -n1 "$work/hits" | cut -f3)" --class 硬卧
[ "$(tail -n1 <<<"$out" | cut -f7,8)" = "$(head -n1 "$work/hits" | cut -f5)"$'\tyes' ] ||
  fail "history seats after a hit: $out"
run 0 history alerts
# The history's times are the machine's.
[ "$out" = "$(date -d "2026-12-14 23:59:59 +08:00" "+%F %T")"$'\twatch\tcommand\tok' ] || fail "history alerts: $out"
run 0 --json watch 北京 上海 2026-12-14 --train T107 --seats 硬座,软座,硬卧,软卧,站票 --depart-after 21:00 --once
grep -qv '^{"arriveTime":".*"trainNo":"T107"}$' <<<"$out" && fail "watch --json lines: $out"
for bad in "--interval 14" "--seats 硬卧,商务座" "--depart-after 25:00" "--depart-before 0800"; do
  run 2 watch 北京 上海 2026-12-14 $bad
done
grep -q "0800" "$work/err" && fail "the bad time is echoed raw"
run 2 watch 北京 上海 2026-12-13
# After its first pass a watch says which watched trains are not listed and
# which watched classes a train does not sell, rather than wait in silence.
run 0 yp 北京 上海 2026-12-14
unsold=$(awk -F'\t' '$8 == "--" { print $1; exit }' <<<"$out")
[ -n "$unsold" ] || fail "the demo site lists no train without 硬卧"
"$cli" --config "$ini" "${at_now[@]}" watch 北京 上海 2026-12-14 --train "$unsold" --seats 硬卧 \
  >/dev/null 2>"$work/unsold" &
watcher=$!
# The pass's pages take their turns one after another, 3 s apart.
for _ in $(seq 600); do grep -q "does not sell" "$work/unsold" && break; sleep 0.1; done
kill -INT "$watcher"
wait "$watcher" || true
watcher=""
grep -qx "corvaly-cli: $unsold does not sell 硬卧" "$work/unsold" || fail "unsold class: $(cat "$work/unsold")"
# SIGINT ends a watch cleanly: 3 without hits, 0 after some; so does SIGTERM.
"$cli" --config "$ini" "${at_now[@]}" watch 北京 上海 2026-12-14 --train X999 >"$work/none" 2>&1 &
watcher=$!
for _ in $(seq 600); do grep -q "not listed" "$work/none" && break; sleep 0.1; done
grep -q "corvaly-cli: X999 is not listed for this route and date" "$work/none" || fail "unlisted: $(cat "$work/none")"
kill -INT "$watcher"
rc=0; wait "$watcher" || rc=$?
watcher=""
[ "$rc" = 3 ] || fail "watch without hits ended by SIGINT with $rc"
for signal in INT TERM; do
  "$cli" --config "$ini" "${at_now[@]}" watch 北京 上海 2026-12-14 --seats 硬卧 >"$work/some" 2>&1 &
  watcher=$!
  for _ in $(seq 600); do [ -s "$work/some" ] && break; sleep 0.1; done
  kill -s "$signal" "$watcher"
  rc=0; wait "$watcher" || rc=$?
  watcher=""
  [ "$rc" = 0 ] || fail "watch with hits ended by SIG$signal with $rc"
  rm "$work/some"
done

run 0 resale --from 北京 --to 上海 --passes 2 --interval 200
[ "$(wc -l <<<"$out")" -ge 12 ] || fail "resale gave too few rows: $out"
awk -F'\t' 'NF != 10 { exit 1 }' <<<"$out" || fail "resale rows want 10 fields"
cut -f2 <<<"$out" | grep -qv '^新$' && fail "resale rows not marked 新"
for board in 58同城 火车网 火车票网; do
  cut -f10 <<<"$out" | grep -qx "$board" || fail "resale shows nothing from $board"
done
[ -z "$(cut -f9 <<<"$out" | tr 'A-Z' 'a-z' | sort | uniq -d)" ] || fail "resale shows a post twice"
first=$out
# Collected again, as after a restart: no post of the first run is 新 again,
# and the history lists each of them once.
run 0 resale --from 北京 --to 上海
awk -F'\t' 'NR == FNR { seen[tolower($9)] = 1; next } (tolower($9) in seen) && $2 != "" { exit 1 }' \
  <(printf '%s\n' "$first") <(printf '%s\n' "$out") || fail "a post seen before is 新 again: $out"
run 0 history posts
[ "$(wc -l <<<"$out")" -ge "$(wc -l <<<"$first")" ] || fail "history posts lists too few: $out"
awk -F'\t' 'NF != 10 { exit 1 }' <<<"$out" || fail "history posts rows want 10 fields"
out=$first
day=$(head -n1 <<<"$out" | cut -f7)
run 0 resale --from 北京 --to 上海 --date "$day"
[ -n "$out" ] || fail "resale --date $day shows nothing"
cut -f7 <<<"$out" | grep -qvx "$day" && fail "resale --date shows other days"
run 0 resale --from 北京 --to 上海 --seat 站票
cut -f5 <<<"$out" | grep -qvE '无座|站票' && fail "resale --seat 站票 shows other seats"
run 0 resale --train G1
cut -f3 <<<"$out" | grep -qvx G1 && fail "resale --train G1 shows other trains"
cut -f10 <<<"$out" | grep -qvx 58同城 && fail "only board 1 searches by train"
run 2 resale --from 北京
said "give --from and --to, or --train"
run 2 resale --from 北京 --to 上海 --date 2026-12-13
said "--date 2026-12-13 has passed: give today or a later day"
run 2 resale --to 上海
said "give --from and --to, or --train"
run 2 resale --from 北京 --to 上海 --seat 商务座

"$cli" fetch --http "http://127.0.0.1:$((base + 3))/huochepiao/beijing-shanghai/" >"$work/sp58.html"
run 0 parse sp58 "$work/sp58.html"
[ -n "$out" ] || fail "parse sp58 admitted nothing"
awk -F'\t' 'NF != 12 || $11 != "58同城" || $12 != "新" { exit 1 }' <<<"$out" || fail "parse sp58 fields: $out"
"$cli" fetch "http://127.0.0.1:$((base + 5))/search.asp?chufa=%B1%B1%BE%A9&daoda=%C9%CF%BA%A3" >"$work/sp3.html"
run 0 parse sphuochepiao "$work/sp3.html"
cut -f10 <<<"$out" | grep -qv "^http://127.0.0.1:$((base + 5))/zr/" && fail "parse sphuochepiao post addresses"
run 2 parse spnone "$work/sp3.html"
# A file that is no result page of its kind fails as a fetched page does,
# rather than reading as a page without rows; a result page without rows
# reads as none.
head -c 4096 /dev/zero | tr '\0' '\377' >"$work/garbage.bin"
for kind in yp zz cc sp58 sphuoche sphuochepiao; do
  run 1 parse "$kind" "$work/garbage.bin"
  said "页面无法识别，网站可能已改版"
done
{ cat "$work/sp58.html"; printf '\377'; } >"$work/sp58-bad.html"
run 1 parse sp58 "$work/sp58-bad.html"
said "a page of [0-9]* bytes that is not well-formed UTF-8"
"$cli" fetch "http://127.0.0.1:$((base + 1))/beijing-lasa.html?date=2026-12-20&checi=&page=" >"$work/yp-none.html"
run 0 parse yp "$work/yp-none.html"
[ -z "$out" ] || fail "parse yp of a route without trains: $out"
printf '%s' '{"updateInfo":{"versionDate":201101061556,"url":"http://127.0.0.1/r.exe"}}' >"$work/newer.json"
printf '%s' '{"updateInfo":{"versionDate":"201101061555","url":"http://127.0.0.1/r.exe"}}' >"$work/same.json"
run 0 update-parse "$work/newer.json"
[ "$out" = "http://127.0.0.1/r.exe" ] || fail "update-parse newer: $out"
run 0 update-parse "$work/same.json"
[ -z "$out" ] || fail "update-parse same release: $out"
run 2 update-parse "$work/missing.json"
# The demo update server offers the running release unless told otherwise.
run 0 update-check
[ -z "$out" ] || fail "update-check against the running release: $out"
stop_demo_sites
start_demo_sites "$work/sites.log" --announce-update
run 0 update-check
[[ "$out" == "http://127.0.0.1:$((base + 6))/"* ]] || fail "update-check with --announce-update: $out"
[ "$("$cli" fetch "$out" | wc -c)" = 1048576 ] || fail "the announced release is not served whole"

# A site that is not there.
stop_demo_sites
run 1 update-check
said ".*: check updateHost in the settings file and the network, then try again"
run 1 zz 北京 上海
said ".*: check timetableHost in the settings file"
run 1 yp 北京 上海 2026-12-14
said "the remaining-ticket site could not be read: check remainingTicketHost"
run 1 resale --from 北京 --to 上海
said ".*: check that board's host in the settings file"
run 1 fetch "http://127.0.0.1:$((base + 2))/"

echo "corvaly-cli: all commands behaved"
