# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the test scripts. demo_settings BASE prints the settings that
# point every site at corvaly-demo-sites started with --port-base BASE.
demo_settings() {
  local base=$1
  cat <<INI
remainingTicketHost=127.0.0.1:$((base + 1))
timetableHost=127.0.0.1:$((base + 2))
resaleHost58=127.0.0.1:$((base + 3))
resaleLinkHost58=127.0.0.1:$((base + 3))
resaleHostHuoche=127.0.0.1:$((base + 4))
resaleHostHuochepiao=127.0.0.1:$((base + 5))
fallbackAddress=http://127.0.0.1:$((base + 4))/
updateHost=127.0.0.1:$((base + 6))
INI
}
