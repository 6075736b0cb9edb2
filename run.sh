#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, starts the bundled demo sites and then
# Corvaly on them. Without a display it runs demo queries through corvaly-cli.
# CORVALY_DEMO_PORT_BASE=N moves the demo sites and the program's settings to
# the ports N to N+6 (17810 to 17816 unless told).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
exec scripts/run-demo.sh "$@"
