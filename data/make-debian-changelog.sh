#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the package's changelog (Debian's format) to standard output, made
# from CHANGELOG.md, so that the release notes are written once.
# Usage: make-debian-changelog.sh CHANGELOG.md PACKAGE "NAME <ADDRESS>"
#
# "## VERSION (YYYY-MM-DD)" opens an entry, "### Group" becomes a bullet,
# "- item" a dash under it with its indented continuation lines; a
# paragraph of other text becomes a bullet of its own. What comes before
# the first entry is left out, and back-quotes are dropped.
set -euo pipefail
changelog=$1
package=$2
maintainer=$3

first=true
entry_open=false
in_paragraph=false
close_entry() {
  $entry_open || return 0
  echo
  echo " -- $maintainer  $(LC_ALL=C date -u -R -d "$date")"
  entry_open=false
}

while IFS= read -r line || [ -n "$line" ]; do
  line=${line//\`/}
  if [[ $line =~ ^##\ ([^ ]+)\ \(([0-9]{4}-[0-9]{2}-[0-9]{2})\)$ ]]; then
    close_entry
    $first || echo
    first=false
    date=${BASH_REMATCH[2]}
    printf '%s (%s) unstable; urgency=medium\n\n' "$package" "${BASH_REMATCH[1]}"
    entry_open=true
  elif [[ $line == '## '* ]]; then
    echo "make-debian-changelog: \"$line\" is not \"## VERSION (YYYY-MM-DD)\"" >&2
    exit 1
  elif ! $entry_open || [ -z "$line" ]; then
    in_paragraph=false
  elif [[ $line == '### '* ]]; then
    printf '  * %s:\n' "${line#'### '}"
  elif [[ $line == '- '* ]]; then
    printf '    %s\n' "$line"
  elif [[ $line == '  '* ]]; then
    printf '    %s\n' "$line"
  elif $in_paragraph; then
    printf '    %s\n' "$line"
  else
    printf '  * %s\n' "$line"
    in_paragraph=true
  fi
done <"$changelog"
close_entry
