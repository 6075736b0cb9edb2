# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's package checker, lintian, finds no error and no warning in the
# package that `cpack -G DEB` makes; what it prints at those levels is the
# failure. Skipped (exit 77) where lintian is not installed.
# Arguments: BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
if ! command -v lintian >/dev/null 2>&1; then
  echo "lintian is not installed (scripts/install-deps.sh installs it): skipped"
  exit 77
fi
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_cleanup.sh"

cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" >/dev/null
# Its error output (a note that it runs as root, say) matters only on failure.
lintian --fail-on error,warning "$work"/*.deb 2>"$work/lintian.err" || { cat "$work/lintian.err" >&2; exit 1; }
