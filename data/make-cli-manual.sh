#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the manual page of corvaly-cli (man macros) to standard output. The
# commands, the class letters and the settings keys are read from
# `corvaly-cli --help`, so that a command or key added there is listed here
# without further work; the other
# sections are the manual's own. Characters beyond ASCII become groff
# escapes (groff-escapes.pl).
# Usage: make-cli-manual.sh CORVALY_CLI
set -euo pipefail
cli=$1
help=$("$cli" --help)
version=$("$cli" --version)

# Text as groff reads it: backslashes kept, hyphens of options as minus signs.
roff() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }

# One tagged paragraph per command after "Commands:": "  NAME SYNOPSIS   what
# it does"; a line indented further continues the synopsis (at the start) or
# the description (far right) of the command before it, unless it begins
# with that command's name: then it is one of its subcommands, with a
# paragraph of its own.
commands() {
  local synopsis="" description="" name="" line
  flush() {
    [ -n "$synopsis" ] || return 0
    printf '.TP\n.B %s\n%s\n' "$(roff <<<"$synopsis")" "$(roff <<<"$description")"
    synopsis="" description=""
  }
  while IFS= read -r line; do
    if [[ $line =~ ^\ \ ([a-z][a-z0-9-]*) ]]; then
      flush
      name=${BASH_REMATCH[1]}
    elif [[ $line =~ ^\ {4}([a-z][a-z0-9-]*)\  && ${BASH_REMATCH[1]} == "$name" ]]; then
      flush
    elif [[ ! $line =~ ^\ \ \  ]]; then
      continue
    fi
    local left right
    left=$(sed -E 's/^ +//; s/ {3,}.*$//' <<<"$line")
    right=$(sed -nE 's/^.*[^ ] {3,}(.*)$/\1/p; s/^ {20,}(.*)$/\1/p' <<<"$line")
    if [[ $line =~ ^\ {20,} ]]; then left=""; fi
    [ -z "$left" ] || synopsis+="${synopsis:+ }$left"
    [ -z "$right" ] || description+="${description:+ }$right"
  done < <(sed -n '/^Commands:/,$p' <<<"$help" | tail -n +2)
  flush
}

# One tagged paragraph per key of "Settings" in --help: "  KEY" and what it
# sets on the lines indented below it.
settings() {
  local key description
  sed -n '/^Settings (/,/^$/p' <<<"$help" | sed '1d;/^$/d' |
    awk '/^  [^ ]/ { if (n++) print ""; sub(/^ +/, ""); printf "%s\t", $0; m = 0; next }
         { sub(/^ +/, ""); printf "%s%s", (m++ ? " " : ""), $0 } END { print "" }' |
    while IFS=$'\t' read -r key description; do
      printf '.TP\n.B %s\n%s\n' "$(roff <<<"$key")" "$(roff <<<"$description")"
    done
}

# The lines of "Train classes" in --help, as they stand.
classes() { sed -n '/^Train classes/,/^$/p' <<<"$help" | sed '1d;/^$/d;s/^ *//' | roff; }

{
  cat <<PAGE
.TH CORVALY-CLI 1 "" "$version" "User Commands"
.nh
.SH NAME
corvaly-cli \- find railway tickets in mainland China, from the command line
.SH SYNOPSIS
.B corvaly-cli
[\fB\-\-config\fR \fIFILE\fR] [\fB\-\-now\fR "\fIYYYY\-MM\-DD HH:MM:SS\fR"] [\fB\-\-json\fR] \fICOMMAND\fR ...
.br
.B corvaly-cli
\fB\-\-help\fR | \fB\-\-version\fR
.SH DESCRIPTION
.B corvaly-cli
runs the engine of the desktop program
.BR corvaly (1)
without a window, for scripts: it asks the same sites with the same settings
and prints what the windows would show.
.PP
Records go to standard output in UTF\-8, one record per line, the fields
separated by one TAB and no header line. A TAB, line feed, carriage return,
backslash or zero byte inside a field is written as \fB\et\fR,
\fB\en\fR, \fB\er\fR, \fB\e\e\fR or \fB\e0\fR, so that a page
cannot split a record. Messages go to standard error, each begun with
\fBcorvaly\-cli:\fR, and say what to do.
.SH OPTIONS
.TP
.BI \-\-config " FILE"
Read the settings from \fIFILE\fR instead of the user's settings file.
.TP
.BI \-\-now " \(dqYYYY\-MM\-DD HH:MM:SS\(dq"
Take this as the present time: it decides which travel days have passed.
.TP
.B \-\-json
Print the records as one JSON array of objects keyed by field name, instead
of lines.
.TP
.B \-\-help
Print the usage, the class letters, the settings keys, the exit statuses and
the commands.
.TP
.B \-\-version
Print the version.
.SH COMMANDS
PAGE
  commands
  cat <<PAGE
.SS Train classes
\fByp \-\-classes\fR takes the class letters of the trains to show, for
example \fB\-\-classes DZT\fR:
.PP
.nf
$(classes)
.fi
.SH SETTINGS AND FILES
The settings are read from the first of: the file given with
\fB\-\-config\fR; the file named by \fBCORVALY_CONFIG\fR;
\fI\$XDG_CONFIG_HOME/corvaly/corvaly.ini\fR (usually
\fI~/.config/corvaly/corvaly.ini\fR). Without any of them the built\-in
settings address the demonstration sites on 127.0.0.1. The file is an INI
file of \fIkey\fR=\fIvalue\fR lines, each optional; an unknown key,
a key given twice, a value not of its key's form (a host where a host
belongs, an http:// or https:// address where a page belongs) or a
malformed line is refused with its file and line number, and exit
status 2. An example is installed as \fIshare/corvaly/corvaly.ini\fR under
the program's prefix (\fI/usr/share/corvaly/corvaly.ini\fR, say). The keys:
$(settings)
.PP
The saved watches are kept in \fIwatches.json\fR in the folder of the
settings file that was read (\fI\$XDG_CONFIG_HOME/corvaly/\fR with the
built\-in settings), shared with the desktop program. It is written to a
temporary file and renamed, under the lock file \fIwatches.json.lock\fR. A
list that cannot be read is named with the line and column or the member at
fault (exit status 2) and left as it is; the next change copies it to
\fIwatches.json.damaged\-YYYYMMDD\-HHMMSS\fR before it begins a new list.
.SH ENVIRONMENT
.TP
.B CORVALY_CONFIG
The settings file, when \fB\-\-config\fR is not given.
.TP
.B XDG_CONFIG_HOME
Where the user's settings file is looked for (\fI~/.config\fR when unset).
.TP
.BR http_proxy ", " https_proxy ", " all_proxy ", " no_proxy
Used for the fetches unless the settings name a \fBproxy\fR.
.SH EXIT STATUS
.TP
.B 0
Success, also when nothing was found.
.TP
.B 1
A fetch failed: a site did not answer or answered with an error page. The
records that were read are printed all the same. Also: the watch list could
not be written.
.TP
.B 2
Bad usage, a bad settings file, or input the program refuses (an empty or
unknown station, a day that has passed, a malformed date or option).
.TP
.B 3
A watch ended without a hit.
.SH EXAMPLES
Remaining tickets from Beijing to Shanghai, motor and direct trains only:
.PP
.RS
.nf
corvaly\-cli yp 北京 上海 2026\-12\-14 \-\-classes DZ
.fi
.RE
.PP
Watch train T107 for sleeper seats and stop at the first hit:
.PP
.RS
.nf
corvaly\-cli watch 北京 上海 2026\-12\-14 \-\-train T107 \-\-seats 硬卧,软卧 \-\-once
.fi
.RE
.PP
Keep a watch of three days for two sleeper seats, list the saved watches
and run them until Ctrl\-C:
.PP
.RS
.nf
corvaly\-cli watches add 北京 上海 2026\-12\-24..2026\-12\-26 \-\-seats 硬卧 \-\-min\-seats 2
corvaly\-cli watches list
corvaly\-cli watches run
.fi
.RE
.PP
The same query as JSON, for another program:
.PP
.RS
.nf
corvaly\-cli \-\-json yp 北京 上海 2026\-12\-14
.fi
.RE
.SH SEE ALSO
.BR corvaly (1)
PAGE
} | perl "$(dirname "$0")/groff-escapes.pl"
