#!/usr/bin/env bash
# corvaly-cli end to end: every command against corvaly-demo-sites started on
# free ports of 127.0.0.1, with its exit codes.
# $2 = corvaly-cli, $3 = corvaly-demo-sites.
set -euo pipefail
cli=$2
sites=$3
work=$(mktemp -d)
demo=""
cleanup() {
  [ -n "$demo" ] && kill "$demo" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }

# A port base whose seven ports are free.
free_base() {
  local base port ok
  for _ in $(seq 50); do
    base=$((20000 + RANDOM % 30000))
    ok=1
    for port in $(seq "$base" $((base + 6))); do
      (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && { ok=0; break; }
    done
    [ "$ok" = 1 ] && { echo "$base"; return; }
  done
  fail "no free ports"
}

base=$(free_base)
"$sites" --port-base "$base" >"$work/sites.log" 2>&1 &
demo=$!
cat >"$work/corvaly.ini" <<INI
remainingTicketHost=127.0.0.1:$((base + 1))
timetableHost=127.0.0.1:$((base + 2))
updateHost=127.0.0.1:$((base + 6))
INI
wait_for_sites() {
  for _ in $(seq 100); do
    "$cli" fetch "http://127.0.0.1:$((base + 6))/updateInfo.html" >/dev/null 2>&1 && break
    sleep 0.1
  done
}
wait_for_sites

run() {  # run EXPECTED_RC ARGS... ; output in $out
  local expected=$1 rc=0
  shift
  out=$("$cli" --config "$work/corvaly.ini" --now "2026-12-14 23:59:59" "$@" 2>"$work/err") || rc=$?
  [ "$rc" = "$expected" ] || fail "corvaly-cli $* exited $rc, expected $expected: $(cat "$work/err")"
}

run 0 pinyin 北京
[ "$out" = "BEIJING" ] || fail "pinyin: $out"
run 0 pinyin --flags 2 佛山
[ "$out" = "?S" ] || fail "pinyin --flags 2: $out"
run 0 pinyin --flags 5 "北京 South"
[ "$out" = "BEIJING SOUTH" ] || fail "pinyin --flags 5: $out"

run 0 suggest beijing
[ "$out" = "$(printf '北京西\n北京南\n北京东\n北京北\n北京')" ] || fail "suggest: $out"

run 0 zz 北京 上海
[ "$(wc -l <<<"$out")" -ge 10 ] || fail "zz gave too few rows"
grep -q $'\t上海' <<<"$out" || fail "zz rows do not reach 上海"
train=$(head -n1 <<<"$out" | cut -f1)
run 2 zz 北京 ""
grep -q "出发站和到达站都不能为空！" "$work/err" || fail "zz error text"
grep -q "error:" "$work/err" && fail "zz error text keeps its prefix"

run 0 cc "$train"
[ "$(head -n1 <<<"$out" | cut -f1)" = "$train" ] || fail "cc $train: $out"
run 2 cc ""

run 0 yp 北京 上海 2026-12-14
rows=$(wc -l <<<"$out")
[ "$rows" -gt 50 ] || fail "yp gave $rows rows, expected several pages of them"
cut -f1 <<<"$out" | grep -qv '^[CDZTKPL]' && fail "yp shows a class outside the filter"
run 0 yp --classes D 北京 上海 2026-12-14
cut -f1 <<<"$out" | grep -qv '^D' && fail "yp --classes D shows other classes"
run 2 yp 北京 上海 2026-12-13
grep -q "发车日期已过，莫非您想回到过去？" "$work/err" || fail "past date hint"
run 2 yp "" 上海 2026-12-14
grep -q "请输入出发站,或者输入车次！！" "$work/err" || fail "empty start hint"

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
kill "$demo"; wait "$demo" 2>/dev/null || true
"$sites" --port-base "$base" --announce-update >"$work/sites.log" 2>&1 &
demo=$!
wait_for_sites
run 0 update-check
[[ "$out" == "http://127.0.0.1:$((base + 6))/"* ]] || fail "update-check with --announce-update: $out"
[ "$("$cli" fetch "$out" | wc -c)" = 1048576 ] || fail "the announced release is not served whole"

# A site that is not there.
kill "$demo"; wait "$demo" 2>/dev/null || true; demo=""
run 1 update-check
run 1 zz 北京 上海
run 1 yp 北京 上海 2026-12-14
run 1 fetch "http://127.0.0.1:$((base + 2))/"

echo "corvaly-cli: all commands behaved"
