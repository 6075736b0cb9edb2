# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the test scripts that check corvaly-cli's answers, after
# script_cleanup.sh, with $cli the program, $ini its settings file, at_now
# the options every run gets (an array, empty or a fixed --now) and fail
# defined.

# run EXPECTED_RC ARGS...: one run; its standard output in $out, its standard
# error in $work/err.
run() {
  local expected=$1 rc=0
  shift
  out=$("$cli" --config "$ini" "${at_now[@]}" "$@" 2>"$work/err") || rc=$?
  [ "$rc" = "$expected" ] || fail "corvaly-cli $* exited $rc, expected $expected: $(cat "$work/err")"
}

# said PATTERN: the last run's standard error holds "corvaly-cli: PATTERN".
said() {
  grep -q -- "^corvaly-cli: $1" "$work/err" || fail "expected \"corvaly-cli: $1\" on stderr, got: $(cat "$work/err")"
}
