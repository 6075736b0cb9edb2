# SPDX-License-Identifier: GPL-3.0-or-later
# The folders that every test of a run gets as its HOME and XDG folders,
# where nothing may appear: each test program and script makes folders of
# its own, so a file here was written by a test that would have written
# into the user's folders.
#   bash fence.sh make DIR    DIR made anew, empty, before the run
#   bash fence.sh check DIR   after the run: fails, naming what appeared
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/private_folders.sh"
action=$1 dir=$2
case "$action" in
  make)
    rm -rf "$dir"
    private_folders "$dir"
    ;;
  check)
    [ -d "$dir/home" ] || {
      echo "FAIL: $dir was not made before the run"
      exit 1
    }
    found=$(find "$dir" -mindepth 2 | sort)
    [ -z "$found" ] || {
      echo "FAIL: tests wrote into the HOME and XDG folders they were given instead of their own:"
      echo "$found"
      exit 1
    }
    ;;
  *)
    echo "usage: fence.sh make|check DIR" >&2
    exit 2
    ;;
esac
