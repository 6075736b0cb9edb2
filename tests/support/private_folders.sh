# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the test scripts. private_folders ROOT makes HOME and the XDG
# folders under ROOT and exports them, so that whatever the script runs
# keeps what it writes to the user's folders (the history, the settings,
# the watches, caches, sockets) there instead.
private_folders() {
  local root=$1
  export HOME=$root/home XDG_CONFIG_HOME=$root/config XDG_DATA_HOME=$root/data XDG_CACHE_HOME=$root/cache \
    XDG_STATE_HOME=$root/state XDG_RUNTIME_DIR=$root/runtime
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
  # Qt refuses a runtime folder that others may enter.
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
}
