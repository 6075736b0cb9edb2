#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The home server's measures: corvaly-cli serve with 1,000 saved watches at
the default pace against corvaly-demo-sites, in private folders.
- resident memory, and CPU seconds in an idle minute (no page open);
- the time until the page is usable on loopback (the HTML, its style and
  scripts, and the first JSON answer, each on one connection as a browser
  asks them, one after the other), as a ratio to static_answer_server
  sending files of the same sizes (the server's HTTP library, set up alike);
- resident memory after 100 and after 10,000 page loads (goal: within 5 MB).

usage: bench/serve_measures.py [BUILD_DIR] [LOADS]"""

import http.client
import json
import os
import socket
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests/support"))
from free_ports import free_port_base  # noqa: E402

PASSWORD = "bench-password-0c4f"
WATCHES = 1000
PAGE_PARTS = ["/", "/page.css", "/chart.min.js", "/page.js", "/api/session"]


def wait_for_port(port):
    for _ in range(300):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return
        except OSError:
            time.sleep(0.1)
    sys.exit(f"nothing answers on port {port}")


def rss_kib(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


def cpu_seconds(pid):
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def load(port, parts, headers):
    """One page load on a new connection: each part in turn. Returns the
    seconds it took and the bodies' sizes."""
    start = time.perf_counter()
    connection = http.client.HTTPConnection("127.0.0.1", port)
    sizes = []
    for part in parts:
        connection.request("GET", part, headers=headers)
        answer = connection.getresponse()
        body = answer.read()
        if answer.status != 200:
            sys.exit(f"{part}: {answer.status} {body[:200]}")
        sizes.append(len(body))
    connection.close()
    return time.perf_counter() - start, sizes


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else "build")
    loads = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    cli, sites = build / "src/corvaly-cli", build / "tools/demo-sites/corvaly-demo-sites"
    static = build / "bench/static_answer_server"
    with tempfile.TemporaryDirectory() as tmp:
        root = Path(tmp)
        env = dict(os.environ, TZ="UTC0")
        for name in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"):
            (root / name).mkdir(mode=0o700)
            env[name] = str(root / name)
        base = free_port_base(7)
        if base is None:
            sys.exit("no 7 free ports in a row")
        with socket.create_server(("127.0.0.1", 0)) as s:
            port = s.getsockname()[1]
        ini = root / "corvaly.ini"
        ini.write_text("\n".join([
            f"remainingTicketHost=127.0.0.1:{base + 1}", f"timetableHost=127.0.0.1:{base + 2}",
            f"resaleHost58=127.0.0.1:{base + 3}", f"resaleLinkHost58=127.0.0.1:{base + 3}",
            f"resaleHostHuoche=127.0.0.1:{base + 4}", f"resaleHostHuochepiao=127.0.0.1:{base + 5}",
            f"fallbackAddress=http://127.0.0.1:{base + 4}/", f"updateHost=127.0.0.1:{base + 6}",
            f"serveAddress=127.0.0.1:{port}", ""]))
        run = lambda *args, **kw: subprocess.run([str(cli), "--config", str(ini), *args], env=env, check=True,
                                                 capture_output=True, text=True, **kw)
        day = time.strftime("%Y-%m-%d", time.gmtime(time.time() + 8 * 3600 + 86400))
        run("watches", "add", "北京", "上海", day)
        listed = json.loads((root / "watches.json").read_text())
        first = listed["watches"][0]
        listed["watches"] = [dict(first, name=f"北京-上海 {i}") for i in range(WATCHES)]
        (root / "watches.json").write_text(json.dumps(listed, ensure_ascii=False, indent=4))
        run("serve", "--set-password", input=PASSWORD + "\n")

        children = [subprocess.Popen([str(sites), "--port-base", str(base)], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)]
        try:
            wait_for_port(base + 1)
            serve = subprocess.Popen([str(cli), "--config", str(ini), "serve"], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            children.append(serve)
            wait_for_port(port)
            time.sleep(30)  # the start and the first passes
            cpu_before = cpu_seconds(serve.pid)
            time.sleep(60)
            idle_cpu = cpu_seconds(serve.pid) - cpu_before
            print(f"{WATCHES} watches, idle: resident {rss_kib(serve.pid) / 1024:.1f} MiB, "
                  f"{idle_cpu:.2f} CPU s per minute")

            origin = f"http://127.0.0.1:{port}"
            connection = http.client.HTTPConnection("127.0.0.1", port)
            connection.request("POST", "/api/login", json.dumps({"password": PASSWORD}),
                               {"Content-Type": "application/json", "Origin": origin})
            answer = connection.getresponse()
            answer.read()
            cookie = answer.getheader("Set-Cookie").split(";", 1)[0]
            connection.close()
            headers = {"Cookie": cookie}

            _, sizes = load(port, PAGE_PARTS, headers)
            for i, size in enumerate(sizes):
                (root / f"part{i}").write_bytes(b"x" * size)
            children.append(subprocess.Popen([str(static), *(str(root / f"part{i}") for i in range(len(sizes)))],
                                             stdout=subprocess.PIPE, text=True))
            static_port = int(children[-1].stdout.readline())
            served = [load(port, PAGE_PARTS, headers)[0] for _ in range(300)]
            baseline = [load(static_port, [f"/{i + 1}" for i in range(len(sizes))], {})[0] for _ in range(300)]
            page_ms, static_ms = statistics.median(served) * 1000, statistics.median(baseline) * 1000
            print(f"page usable ({sum(sizes)} bytes in {len(sizes)} answers): {page_ms:.2f} ms, "
                  f"static files of the same sizes {static_ms:.2f} ms, ratio {page_ms / static_ms:.2f}")

            for _ in range(100):
                load(port, PAGE_PARTS, headers)
            after_100 = rss_kib(serve.pid)
            for _ in range(loads - 100):
                load(port, PAGE_PARTS, headers)
            after_all = rss_kib(serve.pid)
            grown = (after_all - after_100) / 1024
            print(f"resident after 100 page loads {after_100 / 1024:.1f} MiB, after {loads} "
                  f"{after_all / 1024:.1f} MiB: {grown:+.1f} MiB ({'within' if grown <= 5 else 'beyond'} 5 MB)")
        finally:
            for child in reversed(children):
                child.terminate()
                child.wait(30)


if __name__ == "__main__":
    main()
