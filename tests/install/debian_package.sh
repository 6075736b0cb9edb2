# SPDX-License-Identifier: GPL-3.0-or-later
# `cpack -G DEB` makes one file, corvaly_<version>_<arch>.deb, that holds
# exactly the installed files under /usr and depends on the Qt 6 libraries
# and plugins, libcurl and the interface font.
# Arguments: BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_cleanup.sh"

cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" >/dev/null
shopt -s nullglob
debs=("$work"/*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "expected one package, got: ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = corvaly ]
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ]
[ "$(basename "$deb")" = "corvaly_$(field Version)_$(field Architecture).deb" ]
[[ $("$build/src/corvaly-cli" --version) == "corvaly-cli v$(field Version) "* ]]

depends=$(field Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6svg6 qt6-qpa-plugins libcurl4 \
  fonts-wqy-microhei; do
  grep -qE "(^|, )$package( |,|$)" <<<"$depends" || { echo "Depends lacks $package: $depends" >&2; exit 1; }
done

dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | LC_ALL=C sort > "$work/list"
diff -u <(LC_ALL=C sort "$source/tests/install/installed_files.txt") "$work/list"
