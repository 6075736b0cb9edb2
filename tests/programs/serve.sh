#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# corvaly-cli serve as a user starts it: it refuses an address other
# machines reach until a login is set; --set-password keeps only a hash in
# a file of the user's alone and --new-token prints its token once; it
# prints the page's address, names it beside the watch list's run lock,
# lets the password and the token in, runs the list and its saved searches
# (one line and one alert per new post, waiting while another program runs
# them), and ends on SIGTERM with the history written.
# $1 = corvaly, $2 = corvaly-cli, $3 = corvaly-demo-sites.
set -euo pipefail
cli=$2
sites=$3
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_cleanup.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/demo_sites.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/free_ports.sh"
server=""
runner=""
kill_on_exit server
kill_on_exit runner

fail() { echo "FAIL: $*"; cat "$work/serve.err" 2>/dev/null || true; exit 1; }

start_demo_sites "$work/requests.log" --log-requests
port=$(free_port_base 1)
ini=$work/corvaly.ini
cat >"$work/alert.sh" <<'SH'
#!/bin/sh
cat >>"$(dirname "$0")/alerts"
echo >>"$(dirname "$0")/alerts"
SH
chmod +x "$work/alert.sh"
{
  demo_settings "$base"
  echo "historyFile=$work/history.sqlite"
  echo "serveAddress=0.0.0.0:$port"
  echo "alertCommand=$work/alert.sh"
} >"$ini"
chmod 600 "$ini"

status=0
"$cli" --config "$ini" serve >"$work/serve.out" 2>"$work/serve.err" || status=$?
[ "$status" = 2 ] || fail "serve on 0.0.0.0 without a login exited $status"
grep -q -- "--set-password" "$work/serve.err" || fail "the refusal does not say how to set a password"

echo "s3cret pass" | "$cli" --config "$ini" serve --set-password 2>"$work/set.err" || fail "--set-password"
logins=$work/serve-logins.json
[ "$(stat -c %a "$logins")" = 600 ] || fail "the logins file is readable by others"
grep -q "s3cret" "$logins" && fail "the password is kept in the clear"
token=$("$cli" --config "$ini" serve --new-token 2>/dev/null)
[ "${#token}" -ge 40 ] || fail "--new-token printed '$token'"
grep -q "$token" "$logins" && fail "the token is kept in the clear"

sed -i "s/^serveAddress=.*/serveAddress=127.0.0.1:$port/" "$ini"
"$cli" --config "$ini" watches add 北京 上海 "$(date -d tomorrow +%F)" --interval 600 >/dev/null
"$cli" --config "$ini" searches add --from 北京 --to 上海 --name 京沪转让 >/dev/null
"$cli" --config "$ini" serve >"$work/serve.out" 2>"$work/serve.err" &
server=$!
for _ in $(seq 100); do grep -q "^http://" "$work/serve.out" && break; sleep 0.1; done
page=$(head -1 "$work/serve.out")
[ "$page" = "http://127.0.0.1:$port/" ] || fail "serve printed '$page'"
[ "$(sed -n 3p "$work/watches.json.runner")" = "$page" ] || fail "the run lock does not name the page"

api() { curl -s -o "$work/answer" -w '%{http_code}' "$@"; }
[ "$(api "${page}api/watches")" = 401 ] || fail "the list without a login"
[ "$(api -H "Authorization: Bearer $token" "${page}api/watches")" = 200 ] || fail "the token is refused"
grep -q '"北京-上海"' "$work/answer" || fail "the list lacks the watch: $(cat "$work/answer")"
[ "$(api -c "$work/cookies" -d '{"password":"wrong"}' "${page}api/login")" = 401 ] || fail "a wrong password"
[ "$(api -c "$work/cookies" -d '{"password":"s3cret pass"}' "${page}api/login")" = 200 ] || fail "the password"
grep -q "HttpOnly" "$work/cookies" || fail "the session cookie is not HttpOnly"
[ "$(api -b "$work/cookies" "${page}api/watches")" = 200 ] || fail "the session is refused"
# The watch is run: its first pass ends, and the list says when.
for _ in $(seq 150); do
  api -b "$work/cookies" "${page}api/watches" >/dev/null
  grep -q '"lastPass":"' "$work/answer" && break
  sleep 0.1
done
grep -q '"lastPass":"' "$work/answer" || fail "serve does not run the watch list"
# The saved search is run beside it: a line for each new post, and its alert.
for _ in $(seq 150); do grep -q "^corvaly-cli: 京沪转让: new post: .*http" "$work/serve.err" && break; sleep 0.1; done
grep -q "^corvaly-cli: 京沪转让: new post: .*http" "$work/serve.err" || fail "serve does not run the saved searches"
for _ in $(seq 100); do grep -q '"kind":"resale"' "$work/alerts" 2>/dev/null && break; sleep 0.1; done
grep -q '"kind":"resale"' "$work/alerts" || fail "no alert of the new posts"
# The page's list shows the search with its newest posts, each with its board and age.
[ "$(api -b "$work/cookies" "${page}api/searches")" = 200 ] || fail "the saved searches are refused"
grep -q '"name":"京沪转让"' "$work/answer" || fail "the searches lack the search: $(cat "$work/answer")"
grep -q '"posts":\[{[^]]*"board":"[^"]' "$work/answer" || fail "the search shows no post with its board"
grep -q '"age":"[^"]' "$work/answer" || fail "the search's posts have no age"

kill -TERM "$server"
status=0
wait "$server" || status=$?
server=""
[ "$status" = 0 ] || fail "serve exited $status after SIGTERM"
grep -q "login from 127.0.0.1" "$work/serve.err" || fail "the log lacks the login"
grep -q "failed login from 127.0.0.1" "$work/serve.err" || fail "the log lacks the failed login"
grep -q $'\e' "$work/serve.err" && fail "the log has colour though stderr is no terminal"
[ "$("$cli" --config "$ini" history seats 北京 上海 "$(date -d tomorrow +%F)" | wc -l)" -gt 0 ] ||
  fail "the pass is not in the history"

# While watches run runs the list, serve waits to run its searches and says so.
"$cli" --config "$ini" watches run >/dev/null 2>"$work/run.err" &
runner=$!
for _ in $(seq 100); do [ -s "$work/watches.json.runner" ] && break; sleep 0.1; done
: >"$work/serve.err"
"$cli" --config "$ini" serve >"$work/serve.out" 2>"$work/serve.err" &
server=$!
said="the saved searches are run by another Corvaly (corvaly-cli, pid $runner)"
for _ in $(seq 100); do grep -qF "$said" "$work/serve.err" && break; sleep 0.1; done
grep -qF "$said" "$work/serve.err" || fail "serve does not say who runs the searches"
kill -TERM "$server"; wait "$server" || true; server=""
kill -INT "$runner"; wait "$runner" || true; runner=""
echo ok
