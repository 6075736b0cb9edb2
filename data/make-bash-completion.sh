#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the bash completion of corvaly-cli to standard output, read from
# what `corvaly-cli --help` prints, so that a command or option added there
# completes without further work. Usage: make-bash-completion.sh CORVALY_CLI
set -euo pipefail
help=$("$1" --help)

# The options in $1, and those of them written with a value ("[--max N]").
options_in() { { grep -o -- '--[a-z][a-z-]*' <<<"$1" || true; } | sort -u | tr '\n' ' '; }
valued_in() { options_in "$({ grep -oE -- '\[--[a-z][a-z-]* [A-Z"][^]]*\]' <<<"$1" || true; })"; }

# "Usage: corvaly-cli [--config FILE] [--now "…"] [--json] COMMAND ..."
usage=$(grep -m1 -i '^usage:' <<<"$help")
global_options="$(options_in "$usage")--help --version"
global_valued=$(valued_in "$usage")

# One line per command after "Commands:", "  NAME SYNOPSIS   what it prints";
# lines indented further continue the one before (a synopsis too long for
# one line goes on there).
commands=""
cases=""
name=""
synopsis=""
add_command() {
  [ -n "$name" ] || return 0
  local options valued words files=no
  options=$(options_in "$synopsis")
  valued=$(valued_in "$synopsis")
  # A first argument written a|b|c is one of those words.
  words=$(awk '{ if ($1 ~ /\|/) { gsub(/\|/, " ", $1); print $1 } }' <<<"$synopsis")
  [[ $synopsis == *FILE* ]] && files=yes
  commands+="$name "
  cases+="    $name) options='${options% }'; valued='${valued% }'; words='$words'; files=$files ;;"$'\n'
}
while IFS= read -r line; do
  if [[ $line =~ ^\ \ ([a-z][a-z0-9-]*)(.*)$ ]]; then
    add_command
    name=${BASH_REMATCH[1]}
    synopsis=${BASH_REMATCH[2]}
  elif [[ $line == \ \ \ * ]]; then
    synopsis+=" $line"
  fi
done < <(sed -n '/^[Cc]ommands:/,$p' <<<"$help")
add_command

cat <<OUT
# bash completion for corvaly-cli, generated from corvaly-cli --help.

_corvaly_cli() {
  local cur=\${COMP_WORDS[COMP_CWORD]} prev=\${COMP_WORDS[COMP_CWORD-1]}
  local i command="" at=0
  for ((i = 1; i < COMP_CWORD; i++)); do
    case " ${global_valued}" in
      *" \${COMP_WORDS[i]} "*) ((i++)); continue ;;
    esac
    [[ \${COMP_WORDS[i]} == -* ]] && continue
    command=\${COMP_WORDS[i]}
    at=\$i
    break
  done

  if [[ -z \$command ]]; then
    case \$prev in
      --config) compopt -o filenames 2>/dev/null; COMPREPLY=(\$(compgen -f -- "\$cur")); return ;;
      --*) [[ " ${global_valued}" == *" \$prev "* ]] && return ;;
    esac
    if [[ \$cur == -* ]]; then
      COMPREPLY=(\$(compgen -W "${global_options}" -- "\$cur"))
    else
      COMPREPLY=(\$(compgen -W "${commands% }" -- "\$cur"))
    fi
    return
  fi

  local options="" valued="" words="" files=no
  case \$command in
${cases}    *) return ;;
  esac
  [[ -n \$valued && " \$valued " == *" \$prev "* ]] && return
  if [[ \$cur == -* ]]; then
    COMPREPLY=(\$(compgen -W "\$options" -- "\$cur"))
  elif [[ -n \$words && \$COMP_CWORD -eq \$((at + 1)) ]]; then
    COMPREPLY=(\$(compgen -W "\$words" -- "\$cur"))
  elif [[ \$files == yes ]]; then
    compopt -o filenames 2>/dev/null
    COMPREPLY=(\$(compgen -f -- "\$cur"))
  fi
}
complete -F _corvaly_cli corvaly-cli
OUT
