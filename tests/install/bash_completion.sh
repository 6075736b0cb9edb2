# SPDX-License-Identifier: GPL-3.0-or-later
# The generated completion of corvaly-cli: commands, global and per-command
# options, the words of parse, files where a FILE is due, nothing where a
# value is due.
# Arguments: BUILD_DIR SOURCE_DIR
set -euo pipefail
# compopt works only inside a completion that bash itself started.
compopt() { :; }
source "$1/data/corvaly-cli.bash"

failures=0
# complete LINE: what TAB offers at the end of LINE (a trailing blank starts a new word).
complete_line() {
  read -ra COMP_WORDS <<<"$1"
  [[ $1 == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _corvaly_cli
  echo "${COMPREPLY[*]}"
}
expect() {
  local got
  got=$(complete_line "$1")
  if [ "$got" != "$2" ]; then
    echo "\"$1\": got \"$got\", expected \"$2\"" >&2
    failures=$((failures + 1))
  fi
}

source "$(dirname "${BASH_SOURCE[0]}")/../support/script_cleanup.sh"
# A folder with the one file that file completion should offer.
mkdir "$work/files"
cd "$work/files"
touch page.html

expect "corvaly-cli y" "yp"
expect "corvaly-cli update-" "update-parse update-check"
expect "corvaly-cli --j" "--json"
expect "corvaly-cli --config page.html --json z" "zz"
expect "corvaly-cli --config " "page.html"
expect "corvaly-cli --now " ""
expect "corvaly-cli resale --pa" "--passes"
expect "corvaly-cli resale --passes " ""
expect "corvaly-cli resale --passes 3 --i" "--interval"
expect "corvaly-cli pinyin --" "--flags --max"
expect "corvaly-cli fetch --" "--http"
expect "corvaly-cli parse s" "sp58 sphuoche sphuochepiao"
expect "corvaly-cli parse yp " "page.html"
expect "corvaly-cli update-parse p" "page.html"
expect "corvaly-cli zz " ""
expect "corvaly-cli w" "watch watches"
expect "corvaly-cli watches " "list add remove pause resume run"
expect "corvaly-cli watches add --min" "--min-seats"
expect "corvaly-cli watch --n" "--name"
expect "corvaly-cli watches add --name " ""
expect "corvaly-cli history s" "seats stats"
expect "corvaly-cli nosuch --" ""
exit $((failures > 0))
