# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the test scripts. free_port_base COUNT prints a port of
# 127.0.0.1 from which COUNT ports in a row take no connection, below the
# ports Linux hands out to outgoing connections (32768 up), so that none of
# them is taken by one meanwhile.
free_port_base() {
  local count=$1 base port taken
  for _ in $(seq 50); do
    base=$((20000 + RANDOM % (12000 - count)))
    taken=0
    for port in $(seq "$base" $((base + count - 1))); do
      (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && {
        taken=1
        break
      }
    done
    [ "$taken" = 0 ] && {
      echo "$base"
      return
    }
  done
  echo "no $count free ports in a row" >&2
  return 1
}
