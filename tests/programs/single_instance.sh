#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A second start of corvaly ends at once with status 0 and leaves the first
# running; a lock and socket left by a killed run do not block a new start.
# $1 = corvaly. Runs offscreen, with private runtime and temporary folders so
# that it never meets a real instance.
set -euo pipefail
corvaly=$1
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_cleanup.sh"
first=""
kill_on_exit first
export QT_QPA_PLATFORM=offscreen TMPDIR=$work/tmp
mkdir -m 700 -p "$TMPDIR"

fail() { echo "FAIL: $*"; exit 1; }

wait_for_socket() {
  for _ in $(seq 100); do
    compgen -G "$XDG_RUNTIME_DIR/corvaly-*[0-9]" >/dev/null && return 0
    sleep 0.1
  done
  fail "the first instance did not start listening"
}

start_first() {
  "$corvaly" >"$work/first.log" 2>&1 &
  first=$!
  wait_for_socket
  kill -0 "$first" 2>/dev/null || fail "the first instance ended"
}

second_start_ends() {
  local started=$SECONDS rc=0
  timeout 20 "$corvaly" >"$work/second.log" 2>&1 || rc=$?
  [ "$rc" -eq 0 ] || fail "second start exited with $rc"
  [ $((SECONDS - started)) -le 10 ] || fail "second start took too long"
  kill -0 "$first" 2>/dev/null || fail "the first instance ended after a second start"
}

passed=0
start_first
second_start_ends
second_start_ends
passed=$((passed + 1))

# A crashed first instance leaves its lock and socket behind.
kill -9 "$first"
wait "$first" 2>/dev/null || true
first=""
compgen -G "$XDG_RUNTIME_DIR/corvaly-*" >/dev/null || fail "no leftovers to test with"
start_first
# Longer than a later start keeps trying to reach a first instance.
sleep 3
kill -0 "$first" 2>/dev/null || fail "a start after a crashed run did not stay up"
if command -v python3 >/dev/null; then
  socket=$(compgen -G "$XDG_RUNTIME_DIR/corvaly-*[0-9]" | head -1)
  python3 -c 'import socket, sys; s = socket.socket(socket.AF_UNIX); s.connect(sys.argv[1])' "$socket" ||
    fail "the new first instance does not listen on the socket"
fi
second_start_ends
passed=$((passed + 1))

echo "$passed passed, 0 failed"
