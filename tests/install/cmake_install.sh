# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` into an empty prefix: exactly the listed files, a desktop
# entry and AppStream description that their validators accept, icons of the
# sizes their folders say, a user unit systemd reads, readable manual pages,
# and programs that run from there with the installed example settings.
# Arguments: BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_cleanup.sh"
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort) > "$work/list"
diff -u <(LC_ALL=C sort "$source/tests/install/installed_files.txt") "$work/list"

desktop-file-validate "$prefix/share/applications/corvaly.desktop"

# The user units run the watch list (and serve its page) with the
# corvaly-cli on systemd's search path; pointed at the installed one,
# systemd reads each without a complaint.
for entry in "watches:watches run" "serve:serve"; do
  name=${entry%%:*}
  unit=$prefix/lib/systemd/user/corvaly-$name.service
  grep -qx "ExecStart=corvaly-cli ${entry#*:}" "$unit"
  sed "s|^ExecStart=corvaly-cli|ExecStart=$prefix/bin/corvaly-cli|" "$unit" >"$work/corvaly-$name.service"
  systemd-analyze --man=no verify "$work/corvaly-$name.service" >"$work/unit.log" 2>&1 || true
  [ ! -s "$work/unit.log" ] || { cat "$work/unit.log" >&2; exit 1; }
done
appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for png in "$prefix"/share/icons/hicolor/*/apps/corvaly.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$png")
  actual="$((w0 << 24 | w1 << 16 | w2 << 8 | w3))x$((h0 << 24 | h1 << 16 | h2 << 8 | h3))"
  [ "$actual" = "$size" ] || { echo "$png is $actual" >&2; exit 1; }
done

# Each page, and words of its program's --help that it must hold.
while read -r page words; do
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1.gz" 2>"$work/man.err")
  [ ! -s "$work/man.err" ] || { cat "$work/man.err" >&2; exit 1; }
  for word in $words; do
    grep -q -- "$word" <<<"$text" || { echo "$page.1 lacks $word" >&2; exit 1; }
  done
done <<'PAGES'
corvaly --config Watches alert history quiet watches.json
corvaly-cli --config update-check
corvaly-demo-sites --port-base --seat-churn
PAGES

# The changelog (Debian's format) and the AppStream release name the release
# the programs report.
version=$("$prefix/bin/corvaly-cli" --version | sed -E 's/^corvaly-cli v([0-9.]+) .*/\1/')
changelog_version=$(dpkg-parsechangelog -l "$prefix/share/doc/corvaly/changelog.gz" -S Version)
[ "$changelog_version" = "$version" ] || { echo "changelog names $changelog_version, not $version" >&2; exit 1; }
grep -q "<release version=\"$version\"" "$prefix"/share/metainfo/*.metainfo.xml ||
  { echo "the AppStream release is not $version" >&2; exit 1; }

# The Chinese of the command-line manual shows without preconv and in any
# locale; each command has a paragraph of its own; the sections are there.
page="$prefix/share/man/man1/corvaly-cli.1.gz"
plain=$(zcat "$page" | LC_ALL=C groff -Tutf8 -man -P-cbou 2>"$work/groff.err")
[ ! -s "$work/groff.err" ] || { cat "$work/groff.err" >&2; exit 1; }
LC_ALL=C zgrep -q $'[\x80-\xff]' "$page" && { echo "corvaly-cli.1 holds bytes beyond ASCII" >&2; exit 1; }
for part in NAME SYNOPSIS DESCRIPTION COMMANDS "SETTINGS AND FILES" ENVIRONMENT "EXIT STATUS" EXAMPLES \
  "硬座,软座,硬卧,软卧,站票" "D 动车" "corvaly-cli yp 北京 上海"; do
  grep -qF -- "$part" <<<"$plain" || { echo "corvaly-cli.1 lacks \"$part\"" >&2; exit 1; }
done
grep -q '?' <<<"$(grep -F -- '--seats' <<<"$plain")" && { echo "corvaly-cli.1 shows ? for Chinese" >&2; exit 1; }
for command in pinyin fetch suggest parse yp watch zz cc resale update-parse update-check \
  "history seats" "history posts" "history alerts" "history prune" "history stats"; do
  grep -qE "^       $command( |\$)" <<<"$plain" || { echo "corvaly-cli.1: $command has no paragraph" >&2; exit 1; }
done
# Every key the settings reader accepts (the help lists them from its
# table) has a paragraph among the settings.
keys=$("$prefix/bin/corvaly-cli" --help | sed -n '/^Settings (/,/^$/p' | sed -n 's/^  \([^ ].*\)$/\1/p')
[ -n "$keys" ] || { echo "corvaly-cli --help lists no settings: $keys" >&2; exit 1; }
settings=$(sed -n '/^SETTINGS AND FILES/,/^ENVIRONMENT/p' <<<"$plain")
while read -r key; do
  awk -v key="$key" '/^       [^ ]/ && $1 == key { found = 1 } END { exit !found }' <<<"$settings" || { echo "corvaly-cli.1 lacks the setting $key" >&2; exit 1; }
done <<<"$keys"

# The programs run from the prefix and read the example settings.
# The desktop program answers these without a display (the manual page is
# made from them during the build).
[[ $(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$prefix/bin/corvaly" --version) =~ ^corvaly\ v[0-9.]+\  ]]
[[ $(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$prefix/bin/corvaly" --help) == "Usage: corvaly "* ]]
[[ $("$prefix/bin/corvaly-cli" --version) =~ ^corvaly-cli\ v[0-9.]+\  ]]
"$prefix/bin/corvaly-cli" --config "$prefix/share/corvaly/corvaly.ini" pinyin 北京 >/dev/null
# The demo sites answer --help and --version without starting; an unknown
# option is still refused with the usage line.
[[ $("$prefix/bin/corvaly-demo-sites" --version) =~ ^corvaly-demo-sites\ v[0-9.]+\  ]]
[[ $("$prefix/bin/corvaly-demo-sites" --help) == "Usage: corvaly-demo-sites [--port-base N]"* ]]
status=0
"$prefix/bin/corvaly-demo-sites" --ports 1 2>"$work/demo.err" || status=$?
[ "$status" = 2 ] || { echo "an unknown option ended with $status" >&2; exit 1; }
grep -q '^usage: corvaly-demo-sites ' "$work/demo.err" || { cat "$work/demo.err" >&2; exit 1; }
