# SPDX-License-Identifier: GPL-3.0-or-later
"""For the Python tests and measures, as free_ports.sh is for the scripts."""

import random
import socket


def free_port_base(count):
    """A port of 127.0.0.1 from which `count` ports in a row are free, below
    the ports Linux hands out to outgoing connections (32768 up), or None."""
    for _ in range(50):
        base = random.randrange(20000, 32000 - count)
        held = []
        try:
            for port in range(base, base + count):
                s = socket.socket()
                held.append(s)
                s.bind(("127.0.0.1", port))
            return base
        except OSError:
            continue
        finally:
            for s in held:
                s.close()
    return None
