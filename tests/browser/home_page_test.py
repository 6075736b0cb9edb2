# SPDX-License-Identifier: GPL-3.0-or-later
"""corvaly-cli serve tried in headless Chromium against corvaly-demo-sites:
log in, the station suggestions, add a watch and see it run, a hit arriving
on the event stream without a reload, the chart's data, pause all, log out;
the page's controls at 360 px; and no secret of the settings or the logins
in any answer of the whole run. Every request goes through the browser, at
the server's own address, as the page makes them.

Usage: home_page_test.py CORVALY_CLI CORVALY_DEMO_SITES
A browser that cannot start is a failure, never a skip."""

import datetime
import json
import os
import random
import re
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request
from pathlib import Path

from recording_proxy import RecordingProxy

PASSWORD = "Pw-for-the-page-5f2c9a71"
# Every channel points at the demo update site, which refuses it: the
# deliveries fail, and their reports must still name no secret.
CHANNEL_SECRETS = {
    "bark_key": "BarkKey7c1e09d4a2",
    "telegram_token": "TgToken83b6f2e0c5",
    "hook_key": "HookKey4d9a17e3b8",
    "mail_password": "MailPw2e8c5b0f61",
    "ding_secret": "SECd41f7a2c9e03b",
}


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what if len(what) < 1500 else what[:1500] + " ...")


def wait_until(what, probe, seconds=60):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = probe()
        if found:
            return found
        time.sleep(0.2)
    raise Failure(f"waited {seconds} s for {what}")


def free_port_base(count):
    """A port from which `count` ports in a row are free, below the ports
    Linux hands out to outgoing connections."""
    for _ in range(50):
        base = random.randrange(20000, 32000 - count)
        try:
            held = []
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
    raise Failure(f"no {count} free ports in a row")


def private_folders(root):
    """HOME and the XDG folders under `root`, for every program started."""
    env = dict(os.environ)
    for name, sub in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
                      ("XDG_CACHE_HOME", "cache"), ("XDG_STATE_HOME", "state"), ("XDG_RUNTIME_DIR", "runtime")):
        path = root / sub
        path.mkdir(mode=0o700, parents=True)
        env[name] = str(path)
    return env


def settings_text(base, serve_port):
    dead = f"http://127.0.0.1:{base + 6}"
    s = CHANNEL_SECRETS
    return f"""remainingTicketHost=127.0.0.1:{base + 1}
timetableHost=127.0.0.1:{base + 2}
resaleHost58=127.0.0.1:{base + 3}
resaleLinkHost58=127.0.0.1:{base + 3}
resaleHostHuoche=127.0.0.1:{base + 4}
resaleHostHuochepiao=127.0.0.1:{base + 5}
fallbackAddress=http://127.0.0.1:{base + 4}/
updateHost=127.0.0.1:{base + 6}
maxRequestsPerMinute=600
watchIntervalSeconds=15
serveAddress=127.0.0.1:{serve_port}

[notify.phone]
type=bark
server={dead}
key={s["bark_key"]}

[notify.bot]
type=telegram
token={s["telegram_token"]}
chat=4242
server={dead}

[notify.hook]
type=webhook
url={dead}/hook?key={s["hook_key"]}

[notify.group]
type=dingtalk
url={dead}/robot/send?access_token={s["hook_key"]}
secret={s["ding_secret"]}

[notify.mail]
type=email
server=smtp://127.0.0.1:{base + 6}
user=traveller
password={s["mail_password"]}
from=traveller@example.invalid
to=traveller@example.invalid
tls=on
"""


def wait_for_port(port, process, log):
    def answers():
        if process.poll() is not None:
            raise Failure(f"a program ended early ({process.returncode}): {log.read_text()}")
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return True
        except OSError:
            return False
    wait_until(f"port {port}", answers, 30)


def start_browser(profile, env):
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
    except ImportError as e:
        raise Failure(f"the browser cannot start: no selenium ({e}); scripts/install-deps.sh installs it")
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--disable-gpu",
                f"--user-data-dir={profile}", "--no-first-run", "--no-default-browser-check",
                # nothing but the servers of the test: no update, sync or other call home
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-default-apps", "--disable-extensions", "--window-size=1280,900"):
        options.add_argument(arg)
    try:
        service = Service("/usr/bin/chromedriver", env=env)
        driver = webdriver.Chrome(service=service, options=options)
    except Exception as e:  # whatever the driver says, the test says it and fails
        raise Failure(f"the browser cannot start: {type(e).__name__}: {e}")
    driver.set_script_timeout(30)
    return driver


FETCH = """
const [method, path, body, csrf, done] = arguments;
const headers = {};
if (body !== null) headers['Content-Type'] = 'application/json';
if (csrf) headers['X-CSRF-Token'] = csrf;
fetch(path, {method, headers, body: body === null ? undefined : JSON.stringify(body), credentials: 'same-origin'})
  .then(r => r.text().then(t => done({status: r.status, text: t})))
  .catch(e => done({status: 0, text: String(e)}));
"""

LISTEN = """
window.corvalyEvents = [];
const stream = new EventSource('/api/events');
for (const kind of ['hit', 'pass', 'watches', 'channel'])
  stream.addEventListener(kind, e => window.corvalyEvents.push({kind, data: JSON.parse(e.data)}));
window.corvalyStream = stream;
"""

# Each visible control at the current width: inside the viewport across
# once scrolled to, and the topmost element at its middle.
REACHABLE = """
const faults = [];
for (const el of document.querySelectorAll('button, input, select, textarea, a[href], [role=button], [tabindex]')) {
  const style = getComputedStyle(el);
  if (el.type === 'hidden' || style.display === 'none' || style.visibility === 'hidden') continue;
  if (el.getClientRects().length === 0) continue;
  el.scrollIntoView({block: 'center', inline: 'center'});
  const r = el.getBoundingClientRect();
  const name = el.id || el.name || el.textContent.trim().slice(0, 20) || el.tagName;
  if (r.left < 0 || r.right > document.documentElement.clientWidth + 0.5 || r.width < 1 || r.height < 1) {
    faults.push(name + ': cut off at ' + JSON.stringify([r.left, r.right]));
    continue;
  }
  const top = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
  if (top && top !== el && !el.contains(top) && !top.contains(el)) faults.push(name + ': covered by ' + (top.id || top.tagName));
}
return faults;
"""


class Run:
    def __init__(self, driver, origin):
        self.driver = driver
        self.origin = origin
        self.csrf = ""

    def api(self, method, path, body=None):
        answer = self.driver.execute_async_script(FETCH, method, path, body, self.csrf if method == "POST" else "")
        try:
            answer["json"] = json.loads(answer["text"]) if answer["text"] else None
        except ValueError:
            answer["json"] = None
        return answer

    def events(self, kind):
        return [e["data"] for e in self.driver.execute_script("return window.corvalyEvents || []") if e["kind"] == kind]


def served_page(origin):
    """Whether the server answers / with a page."""
    try:
        with urllib.request.urlopen(origin + "/", timeout=10) as answer:
            return answer.status == 200 and answer.headers.get_content_type() == "text/html"
    except urllib.error.HTTPError:
        return False


def exercise(run, day, report):
    d = run.driver
    # A document of the server's own origin to make the requests from: the
    # page when there is one, else an answer of the interface.
    page = served_page(run.origin)
    d.get(run.origin + ("/" if page else "/api/session"))
    if not page:
        report.append("no page is served at / yet: its 360 px and chart-drawing cases wait for it; "
                      "the interface was driven through the browser instead")

    answer = run.api("GET", "/api/watches")
    check(answer["status"] == 401, f"the list without a session: {answer}")
    answer = run.api("POST", "/api/login", {"password": PASSWORD + "x"})
    check(answer["status"] == 401 and answer["json"]["error"]["code"] == "wrongLogin", f"a wrong password: {answer}")
    answer = run.api("POST", "/api/login", {"password": PASSWORD})
    check(answer["status"] == 200 and answer["json"].get("csrfToken"), f"the login: {answer}")
    run.csrf = answer["json"]["csrfToken"]
    check(d.execute_script("return document.cookie") == "", "the session cookie is readable by scripts")
    answer = run.api("GET", "/api/session")
    check(answer["status"] == 200 and answer["json"]["csrfToken"] == run.csrf, f"the session: {answer}")

    # The station suggestions, by pinyin initials and by Chinese.
    for typed, station in (("bj", "北京"), ("sh", "上海"), ("上海", "上海")):
        answer = run.api("GET", "/api/stations?q=" + typed)
        check(answer["status"] == 200 and station in answer["json"]["stations"], f"suggestions for {typed}: {answer}")

    d.execute_script(LISTEN)
    wait_until("the event stream to open", lambda: d.execute_script("return window.corvalyStream.readyState === 1"), 15)
    answer = run.api("POST", "/api/watches", {"from": "北京", "to": "上海", "dates": day, "seats": "硬卧,软卧"})
    check(answer["status"] == 201 and answer["json"]["watch"]["name"] == "北京-上海", f"the watch added: {answer}")
    # A change without the CSRF token changes nothing.
    token, run.csrf = run.csrf, ""
    answer = run.api("POST", "/api/watches/pause-all")
    run.csrf = token
    check(answer["status"] == 403 and answer["json"]["error"]["code"] == "csrfToken", f"no CSRF token: {answer}")

    wait_until("a pass of the watch", lambda: [p for p in run.events("pass") if p["watch"] == "北京-上海" and p["succeeded"]])
    watch = run.api("GET", "/api/watches")["json"]["watches"][0]
    check(watch["lastPass"] and watch["state"]["word"] == "running", f"the watch after its pass: {watch}")
    hits = wait_until("a hit on the event stream", lambda: run.events("hit"))
    check(hits[0]["watch"] == "北京-上海" and hits[0]["date"] == day and hits[0]["line"], f"the hit: {hits[0]}")
    check(d.execute_script("return window.corvalyStream !== undefined"), "the page was loaded again")
    recent = run.api("GET", "/api/recent")["json"]
    newest = run.events("hit")[-1]
    check(recent["hits"] and recent["hits"][0]["watch"] == "北京-上海", f"recent hits: {recent}")
    check(any(h["line"] == newest["line"] for h in recent["hits"]), f"the newest hit {newest} not in the recent ones")

    def drawn_chart():
        chart = run.api("GET", "/api/chart?name=北京-上海")["json"]
        lines = [line for day_ in chart["days"] for train in day_["trains"] for line in train["chart"]["lines"]]
        return chart if any(points for line in lines for points in line["runs"]) else None
    # The history is written in batches: its first rows come a little later.
    chart = wait_until("the chart's first points", drawn_chart, 90)
    check(chart["history"] and chart["days"][0]["date"] == day, f"the chart: {chart}")

    for channel in run.api("GET", "/api/channels")["json"]["channels"]:
        answer = run.api("POST", "/api/channels/test", {"name": channel["name"]})
        check(answer["status"] == 202, f"the test of {channel['name']}: {answer}")
    wait_until("the channels' test reports", lambda: len(run.events("channel")) >= 5, 30)

    if page:
        d.get(run.origin + "/")
        d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                          {"width": 360, "height": 740, "deviceScaleFactor": 2, "mobile": True})
        time.sleep(1)
        faults = d.execute_script(REACHABLE)
        check(not faults, "at 360 px: " + "; ".join(faults))
        foreign = d.execute_script("return performance.getEntriesByType('resource').map(e => e.name)"
                                   ".filter(n => !n.startsWith(location.origin))")
        check(not foreign, f"loaded from elsewhere: {foreign}")
        d.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        report.append("the chart's drawing on its canvas is left until the page names its chart")

    answer = run.api("POST", "/api/watches/pause-all")
    check(answer["status"] == 200 and all(w["paused"] and w["state"]["word"] == "paused"
                                         for w in answer["json"]["watches"]), f"pause all: {answer}")
    answer = run.api("POST", "/api/logout", {})
    check(answer["status"] == 200, f"the logout: {answer}")
    answer = run.api("GET", "/api/watches")
    check(answer["status"] == 401, f"the list after the logout: {answer}")
    return run.csrf


def secrets_of(folder, token):
    """The settings' channel secrets and addresses, the password, the token,
    and every hash in the logins file."""
    found = set(CHANNEL_SECRETS.values()) | {PASSWORD, token}
    logins = json.loads((folder / "serve-logins.json").read_text())

    def strings(value):
        if isinstance(value, str):
            yield value
        elif isinstance(value, dict):
            for v in value.values():
                yield from strings(v)
        elif isinstance(value, list):
            for v in value:
                yield from strings(v)
    for text in strings(logins):
        if len(text) >= 16:
            found.add(text)
            found.add(text.rsplit("$", 1)[-1])  # a hash's own part, without its parameters
    return sorted(s for s in found if len(s) >= 8)


def main(cli, sites):
    with tempfile.TemporaryDirectory() as tmp:
        root = Path(tmp)
        env = private_folders(root / "private")
        trip = root / "trip"
        trip.mkdir()
        ini = trip / "corvaly.ini"
        base = free_port_base(7)
        with socket.create_server(("127.0.0.1", 0)) as s:
            serve_port = s.getsockname()[1]
        ini.write_text(settings_text(base, serve_port))
        ini.chmod(0o600)
        children = []
        driver = None
        report = []
        try:
            sites_log = root / "sites.log"
            children.append(subprocess.Popen([sites, "--port-base", str(base), "--seat-churn", "3"], env=env,
                                             stdout=sites_log.open("w"), stderr=subprocess.STDOUT))
            wait_for_port(base + 1, children[-1], sites_log)
            done = subprocess.run([cli, "--config", str(ini), "serve", "--set-password"], env=env,
                                  input=PASSWORD + "\n", capture_output=True, text=True, timeout=60)
            check(done.returncode == 0, f"serve --set-password: {done.returncode} {done.stderr}")
            done = subprocess.run([cli, "--config", str(ini), "serve", "--new-token"], env=env,
                                  capture_output=True, text=True, timeout=60)
            check(done.returncode == 0 and done.stdout.strip(), f"serve --new-token: {done.stderr}")
            token = done.stdout.strip()
            serve_log = root / "serve.log"
            children.append(subprocess.Popen([cli, "--config", str(ini), "serve"], env=env,
                                             stdout=serve_log.open("w"), stderr=subprocess.STDOUT))
            wait_for_port(serve_port, children[-1], serve_log)
            proxy = RecordingProxy(serve_port)
            driver = start_browser(root / "profile", env)
            # The railway's tomorrow, in China Standard Time.
            day = (datetime.datetime.now(datetime.timezone(datetime.timedelta(hours=8))) +
                   datetime.timedelta(days=1)).date().isoformat()
            try:
                csrf = exercise(Run(driver, f"http://127.0.0.1:{proxy.port}"), day, report)
            except Failure as e:
                raise Failure(f"{e}\n--- serve, its last lines:\n" + "\n".join(serve_log.read_text().splitlines()[-30:]))
            received = proxy.received()
            check(csrf.encode() in received, "the proxy did not record the answers' bodies")
            check(not re.search(rb"\r\nContent-Encoding: *(?!identity)", received, re.IGNORECASE),
                  "an answer was compressed: the look for secrets cannot read it")
            leaked = [s for s in secrets_of(trip, token) if s.encode() in received]
            check(not leaked, f"secrets in the answers: {leaked}")
        finally:
            if driver:
                driver.quit()
            for child in reversed(children):
                child.terminate()
                try:
                    child.wait(20)
                except subprocess.TimeoutExpired:
                    child.kill()
        for line in report:
            print("note:", line)


if __name__ == "__main__":
    try:
        main(*sys.argv[1:3])
    except Failure as e:
        print("FAIL:", e)
        sys.exit(1)
    print("ok")
