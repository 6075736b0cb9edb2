#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Quitting by SIGTERM and by SIGINT while the start-up update check hangs in
# a transfer: the transfer is aborted and main returns with status 0 (under a
# sanitizer build, also with no report). $1 = corvaly.
set -euo pipefail
corvaly=$1
command -v python3 >/dev/null || { echo "SKIP: python3 is needed for a server that hangs"; exit 0; }
# Job control: a background program keeps SIGINT instead of ignoring it.
set -m
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_cleanup.sh"
server=""
program=""
kill_on_exit program KILL
kill_on_exit server
export QT_QPA_PLATFORM=offscreen TMPDIR=$work/tmp
mkdir -m 700 -p "$TMPDIR"
fail() { echo "FAIL: $*"; cat "$work"/*.log 2>/dev/null || true; exit 1; }

# Accepts connections, notes each in a file and never answers.
python3 - "$work/port" "$work/accepted" <<'PY' &
import socket, sys
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(16)
open(sys.argv[1], "w").write(str(s.getsockname()[1]))
held = []
while True:
    c, _ = s.accept()
    held.append(c)
    open(sys.argv[2], "a").write("x")
PY
server=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
[ -s "$work/port" ] || fail "the hanging server did not start"
printf '[General]\nupdateHost=127.0.0.1:%s\n' "$(cat "$work/port")" >"$work/corvaly.ini"

for signal in TERM INT; do
  : >"$work/accepted"
  "$corvaly" --config "$work/corvaly.ini" >"$work/$signal.log" 2>&1 &
  program=$!
  for _ in $(seq 200); do [ -s "$work/accepted" ] && break; sleep 0.1; done
  [ -s "$work/accepted" ] || fail "the update check never connected"
  started=$(date +%s%N)
  kill -s "$signal" "$program"
  # A hang is ended after 30 s and fails on its status.
  (sleep 30 && kill -9 "$program") >/dev/null 2>&1 &
  guard=$!
  rc=0
  wait "$program" || rc=$?
  program=""
  kill -- -"$guard" 2>/dev/null || true  # its own process group, sleep included
  elapsed_ms=$((($(date +%s%N) - started) / 1000000))
  [ "$rc" -eq 0 ] || fail "SIG$signal: exit status $rc"
  echo "SIG$signal: returned from main with status 0 after ${elapsed_ms} ms"
done
echo "PASS"
