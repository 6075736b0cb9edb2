# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the test scripts (tests/programs, tests/install): a private
# temporary folder in $work, holding HOME and the XDG folders of the
# script's own (private_folders.sh), and on exit, however the script ends,
# the processes it named with kill_on_exit are ended and the folder is
# removed. The script's exit status stays its own.
source "$(dirname "${BASH_SOURCE[0]}")/private_folders.sh"

work=$(mktemp -d)
private_folders "$work/private"
kill_on_exit_names=()

# kill_on_exit VAR [SIGNAL]: at exit, the process whose id VAR then holds (if
# it holds one) gets SIGNAL, TERM unless told. VAR may change meanwhile, or be
# emptied once the script has ended that process itself.
kill_on_exit() { kill_on_exit_names+=("$1:${2:-TERM}"); }

script_cleanup() {
  local entry name
  for entry in "${kill_on_exit_names[@]}"; do
    name=${entry%%:*}
    [ -n "${!name-}" ] && kill -s "${entry#*:}" "${!name}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap script_cleanup EXIT
