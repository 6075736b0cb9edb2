#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building, testing and running Corvaly need on Debian 12.
# apt-get runs only when a package is missing.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config bzip2
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  libcurl4-openssl-dev libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev
  # the site descriptions, and the registrable domains of post addresses
  libyaml-cpp-dev libpsl-dev
  libgtest-dev libbenchmark-dev
  # the home server's password hashes and random keys, and the chart of its page
  # (compiled into the program)
  libsodium-dev libjs-chart.js
  unicode-data
  fonts-wqy-microhei
  xvfb xauth x11-utils
  # the private session bus of the desktop-notice test
  dbus-daemon
  # the home server's page tried in a real browser
  chromium chromium-driver python3-selenium
  # the icons, manual pages and package, and the tests of what is installed
  librsvg2-bin help2man man-db
  desktop-file-utils appstream
  # systemd-analyze, which checks the user units
  systemd
  dpkg-dev file lintian
  # the fuzz and sanitizer builds; glibc's symbols name its frames in their
  # reports, which the thread checker's suppressions go by
  clang-14 libclang-rt-14-dev llvm-14 libc6-dbg
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "These packages are missing and this user is not root, and sudo is not installed:" >&2
  echo "  ${missing[*]}" >&2
  echo "Install them as root (apt-get install ${missing[*]}) and run this again." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update
"${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
