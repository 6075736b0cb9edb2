#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# corvaly-cli's saved watch list, end to end against corvaly-demo-sites on
# free ports: watches add, list, pause, resume, remove and run, the list
# beside the settings file, a damaged list kept, edits from several programs
# at once; and watch over several days.
# $2 = corvaly-cli, $3 = corvaly-demo-sites.
set -euo pipefail
cli=$2
sites=$3
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_cleanup.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/demo_sites.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/cli_checks.sh"
runner=""
kill_on_exit runner

fail() { echo "FAIL: $*"; exit 1; }

start_demo_sites "$work/sites.log"
mkdir "$work/trip"
ini=$work/trip/corvaly.ini
list=$work/trip/watches.json
# Every day's pass goes at once: the pace per site is tested on its own.
cat >"$ini" <<INI
remainingTicketHost=127.0.0.1:$((base + 1))
watchIntervalSeconds=15
maxRequestsPerMinute=600
INI
at_now=(--now "2026-12-14 23:59:59 +08:00")

run 0 watches list
[ -z "$out" ] || fail "an empty list shows: $out"
[ ! -e "$list" ] || fail "listing wrote the file"

# add: FROM TO DATE and the options of watch; the name is the route unless
# given, numbered when taken.
run 0 watches add 北京 上海 2026-12-15..2026-12-17 --seats 硬卧 --min-seats 2
[ "$out" = "$(printf '北京-上海\trunning\t北京\t上海\t2026-12-15,2026-12-16,2026-12-17\t\t硬卧\t\t2\t')" ] ||
  fail "added: $out"
[ -f "$list" ] || fail "no watches.json beside the settings file"
grep -q '"version": 1' "$list" || fail "the list has no version: $(cat "$list")"
run 0 watches add 北京 上海 2026-12-14,2026-12-16 --train T107 --depart-after 20:00
[ "$(cut -f1 <<<"$out")" = "北京-上海 (2)" ] || fail "a second watch of the route: $out"
run 0 watches add 北京 广州 2026-12-20 --name 南下 --interval 30 --ring 10 --ring-in-quiet-hours
grep -q '"ringMinutes": 10' "$list" && grep -q '"ringInQuietHours": true' "$list" || fail "the ring: $(cat "$list")"
[ "$(grep -c '"ringMinutes"' "$list")" = 1 ] || fail "watches without --ring ring: $(cat "$list")"
before=$(cat "$list")
for bad in "北京 上海 2026-12-13" "北京 上海 2026-12-20 --min-seats 0" "北京 火星 2026-12-20" \
  "北京 上海 2026-12-20 --name 南下" "北京 上海 2026-12-20..2026-12-18" "北京 上海 2026-12-20 --seats 卧铺" \
  "北京 北京 2026-12-20" "北京 上海 2026-12-20 --train @@" "北京 上海 2026-12-20 --train G101,@@" \
  "北京 上海 2026-12-20 --ring 0" "北京 上海 2026-12-20 --ring 61" "北京 上海 2026-12-20 --ring-in-quiet-hours"; do
  run 2 watches add $bad
  [ "$(cat "$list")" = "$before" ] || fail "watches add $bad changed the list"
done
# A watch with the station's sale time: a day not yet on sale says so.
run 0 watches add 北京 上海 2027-01-20 --name 起售 --sale-time 15:30
[ "$(cut -f1,2 <<<"$out")" = "$(printf '起售\tnot-on-sale')" ] || fail "not on sale: $out"
grep -q '"saleTime": "15:30"' "$list" || fail "the sale time: $(cat "$list")"
out=$("$cli" --config "$ini" --now "2027-01-06 15:30:00 +08:00" watches list)
grep -q $'^起售\trunning' <<<"$out" || fail "on sale at its opening: $out"
run 2 watches add 北京 上海 2027-01-20 --sale-time 25:00
said "--sale-time wants"
run 0 watches remove 起售
before=$(cat "$list")
run 2 watches add 北京 上海 2026-12-20 --name 南下
said "--name: there is a watch named 南下 already"
run 2 watches add 北京 上海 2026-12-20 --ring-in-quiet-hours
said "--ring-in-quiet-hours goes with --ring MINUTES"
run 2 watches add 北京 北京 2026-12-20
said "FROM and TO are the same station: give two different stations"
run 2 watches add 北京 上海 2026-12-20 --train "G 1"
said "--train wants train numbers such as G101 or 1461 .*: G is none"
# The same watch again is refused by the name of the one it repeats.
run 2 watches add 北京 上海 2026-12-17,2026-12-15..2026-12-16 --min-seats 2 --seats 硬卧
said "the watch 北京-上海 asks the same already"
[ "$(cat "$list")" = "$before" ] || fail "a repeated watch changed the list"

run 0 --json watches list
[ "$(grep -c '"name"' <<<"$out")" = 3 ] || fail "--json list: $out"
grep -q '"dates":\["2026-12-14","2026-12-16"\],"departWindow":"20:00-"' <<<"$out" || fail "--json list fields: $out"
grep -q '"interval":null,"minSeats":2,"name":"北京-上海",.*"trains":\[\]' <<<"$out" || fail "--json numbers: $out"
grep -q '"interval":30,' <<<"$out" || fail "--json interval: $out"

# pause, resume and remove take names; an unknown one changes nothing.
run 0 watches pause 南下 "北京-上海 (2)"
[ "$(cut -f2 <<<"$out" | sort -u)" = paused ] || fail "paused: $out"
run 2 watches remove 南下 无此提醒
said "there is no watch named 无此提醒"
run 0 watches list
[ "$(cut -f1,2 <<<"$out")" = "$(printf '北京-上海\trunning\n北京-上海 (2)\tpaused\n南下\tpaused')" ] || fail "list: $out"
run 0 watches resume "北京-上海 (2)"
run 0 watches remove 南下
[ "$(cut -f1,2 <<<"$out")" = "$(printf '南下\tremoved')" ] || fail "remove echoed: $out"
run 0 watches list
[ "$(wc -l <<<"$out")" = 2 ] || fail "after remove: $out"
# The clock decides which days are left.
out=$("$cli" --config "$ini" --now "2026-12-16 08:00:00 +08:00" watches list)
[ "$(cut -f1,2,5 <<<"$out")" = "$(printf '北京-上海\trunning\t2026-12-16,2026-12-17\n北京-上海 (2)\trunning\t2026-12-16')" ] ||
  fail "days left: $out"
out=$("$cli" --config "$ini" --now "2026-12-18 08:00:00 +08:00" watches list)
[ "$(cut -f2 <<<"$out" | sort -u)" = ended ] || fail "past days: $out"
[ "$(cut -f5 <<<"$out" | head -n1)" = 2026-12-15,2026-12-16,2026-12-17 ] || fail "an ended watch's days: $out"
rc=0; "$cli" --config "$ini" --now "2026-12-18 08:00:00 +08:00" watches run 2>"$work/err" || rc=$?
[ "$rc" = 3 ] || fail "watches run with every day past exited $rc"
said "no running watch with days to come"

# Several programs changing the list at once lose no edit.
pids=()
for n in $(seq 12); do
  "$cli" --config "$ini" "${at_now[@]}" watches add 上海 北京 2026-12-20 --name "p$n" >/dev/null 2>"$work/add$n" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || fail "a parallel add failed: $(cat "$work"/add*)"; done
run 0 watches list
[ "$(grep -c $'^p[0-9]*\t' <<<"$out")" = 12 ] || fail "parallel adds kept: $out"
run 0 watches remove $(seq -f 'p%g' 12)

# run: every running watch, hits as watch prints them with the name first;
# a watch added meanwhile joins; SIGINT ends it with 0 after hits.
"$cli" --config "$ini" "${at_now[@]}" watches run >"$work/hits" 2>"$work/run.err" &
runner=$!
first_passes_printed() {
  for day in 2026-12-15 2026-12-16 2026-12-17; do
    grep -q $'^北京-上海\t[^\t]*\t'"$day"$'\t' "$work/hits" || return 1
  done
  grep -q $'^北京-上海 (2)\t' "$work/hits"
}
for _ in $(seq 100); do first_passes_printed && break; sleep 0.1; done
run 0 watches add 北京 上海 2026-12-18 --name 后来 --seats 硬座
for _ in $(seq 100); do grep -q $'^后来\t' "$work/hits" && break; sleep 0.1; done
kill -INT "$runner"
rc=0; wait "$runner" || rc=$?
runner=""
[ "$rc" = 0 ] || fail "watches run ended with $rc: $(cat "$work/run.err")"
awk -F'\t' 'NF != 10 || $1 == "" || $3 !~ /^2026-12-1[4-8]$/ || $5 == "" { exit 1 }' "$work/hits" ||
  fail "run hit lines: $(head "$work/hits")"
[ "$(awk -F'\t' '$1 == "北京-上海" { print $5 }' "$work/hits" | sort -u)" = 硬卧 ] || fail "seat classes of the first watch"
for day in 2026-12-15 2026-12-16 2026-12-17; do
  grep -q $'^北京-上海\t[^\t]*\t'"$day"$'\t' "$work/hits" || fail "no hit on $day: $(head "$work/hits")"
done
grep -q $'^后来\t[^\t]*\t2026-12-18\t[^\t]*\t硬座\t' "$work/hits" || fail "the watch added meanwhile did not run"
# 2 of a minimum of 2 is enough, 1 is not.
awk -F'\t' '$1 == "北京-上海" && $6 != "有" && $6 < 2 { exit 1 }' "$work/hits" || fail "a hit below the minimum"

# A list that cannot be read is named with the place of the fault and kept;
# the next change keeps a copy before it begins a new list.
printf '{"version": 1,\n "watches": [}\n' >"$list"
cp "$list" "$work/damaged"
run 2 watches list
said "$list: line 2, column"
run 2 watches run
cmp -s "$list" "$work/damaged" || fail "the damaged list was changed"
run 0 watches add 北京 上海 2026-12-20
# The copy's name carries the machine's time.
aside=$list.damaged-$(date -d "2026-12-14 23:59:59 +08:00" +%Y%m%d-%H%M%S)
said "$list: line 2, column .*: that list was kept as $aside"
cmp -s "$aside" "$work/damaged" || fail "the copy differs from the damaged list"
run 0 watches list
[ "$(wc -l <<<"$out")" = 1 ] || fail "the new list: $out"

# The list is its owner's alone.
[ "$(stat -c %a "$list")" = 600 ] || fail "the list's mode: $(stat -c %a "$list")"

# A full disk: the add fails and says why, and the list stays whole.
for n in 1 2 3 4; do run 0 watches add 上海 北京 2026-12-2$n --name "g$n"; done
cp "$list" "$work/whole"
rc=0
(ulimit -f 1; trap '' XFSZ; exec "$cli" --config "$ini" "${at_now[@]}" watches add 北京 上海 2026-12-20 --name g5) \
  >/dev/null 2>"$work/err" || rc=$?
[ "$rc" = 1 ] || fail "an add on a full disk exited $rc: $(cat "$work/err")"
said "$list: cannot be written: File too large"
cmp -s "$list" "$work/whole" || fail "the add on a full disk changed the list"
run 0 watches list
[ "$(wc -l <<<"$out")" = 5 ] || fail "after the full disk: $out"

# What a file holds or a user typed reaches the terminal with its controls
# written out: it can neither forge a line nor colour the terminal. TSV keeps
# one record a line.
run 2 watches remove $'x\r\ncorvaly-cli: FORGED LINE\e[31m'
[ "$(wc -l <"$work/err")" = 1 ] || fail "a forged line: $(cat -v "$work/err")"
said 'there is no watch named x\\r\\ncorvaly-cli: FORGED LINE\\x1b\[31m'
printf '{"version": 1, "watches": [{"name": "t", "from": "北京", "to": "上海", "dates": ["2026-12-24"],
  "trains": ["K1\\u001b[2J\\u007f\\n"], "seats": ["硬卧"]}]}' >"$list"
run 0 watches list
[ "$(cut -f6 <<<"$out")" = 'K1\x1b[2J\x7f\n' ] || fail "trains of the file: $(cat -v <<<"$out")"
run 0 --json watches list
grep -qF '"trains":["K1\u001b[2J\u007f\n"]' <<<"$out" || fail "--json trains: $(cat -v <<<"$out")"
# A name the command line refuses is refused in the file, at its place.
printf '{"version": 1, "watches": [{"name": "a\\r\\ncorvaly-cli: FORGED LINE", "from": "北京", "to": "上海",
  "dates": ["2026-12-24"], "seats": ["硬卧"]}]}' >"$list"
run 2 watches list
said "$list: watches\[0\]\.name: wants a name of at most 30 characters on one line"

# A list of a newer Corvaly is read-only: no change replaces or sets it aside.
printf '{"version": 2, "watches": [{"name": "a", "legs": []}]}\n' >"$list"
cp "$list" "$work/newer"
copies=$(ls "$list".damaged-* | wc -l)
for change in "add 北京 上海 2026-12-20" "remove a" "pause a" "resume a"; do
  run 2 watches $change
  said "$list: version: 2 is of a newer Corvaly, this one reads 1: the list is read-only to it; changing it needs a Corvaly that reads version 2"
  cmp -s "$list" "$work/newer" || fail "watches $change changed a newer list"
done
[ "$(ls "$list".damaged-* | wc -l)" = "$copies" ] || fail "a newer list was set aside"

# A list that is a link: the link is replaced, the file it pointed at is left.
printf 'private notes\n' >"$work/notes"
chmod 600 "$work/notes"
rm "$list"
ln -s "$work/notes" "$list"
run 0 watches add 北京 上海 2026-12-20
[ ! -L "$list" ] || fail "the list is still a link"
[ "$(cat "$work/notes")" = "private notes" ] || fail "the link's file was written through"

# watch over several days: the lines carry each day.
"$cli" --config "$ini" "${at_now[@]}" watch 北京 上海 2026-12-14,2026-12-15 --seats 硬卧 --name 两天 \
  >"$work/days" 2>"$work/days.err" &
runner=$!
for _ in $(seq 100); do
  [ "$(cut -f2 "$work/days" | sort -u | wc -l)" = 2 ] && break
  sleep 0.1
done
kill -INT "$runner"
rc=0; wait "$runner" || rc=$?
runner=""
[ "$rc" = 0 ] || fail "watch over two days ended with $rc"
[ "$(cut -f2 "$work/days" | sort -u | tr '\n' ' ')" = "2026-12-14 2026-12-15 " ] || fail "days: $(head "$work/days")"
awk -F'\t' 'NF != 9 { exit 1 }' "$work/days" || fail "watch keeps its 9 fields"
run 2 watch 北京 上海 2026-12-14..2026-12-13
run 2 watch 北京 上海 2026-12-14 --min-seats 0
echo "cli_watches: all passed"
