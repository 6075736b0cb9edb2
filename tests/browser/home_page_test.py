# SPDX-License-Identifier: GPL-3.0-or-later
"""corvaly-cli serve's page tried in headless Chromium against
corvaly-demo-sites: log in, add a watch with the station suggestions and see
it run, a hit arriving without a reload, the chart drawn on its canvas, the
channels' tests, pause all, log out; every control within reach at 360 px;
and no secret of the settings or the logins in any answer of the whole run,
as a proxy in front of the server recorded them.

Usage: home_page_test.py CORVALY_CLI CORVALY_DEMO_SITES
A browser that cannot start is a failure, never a skip."""

import datetime
import json
import os
import re
import socket
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from free_ports import free_port_base  # noqa: E402
from recording_proxy import RecordingProxy  # noqa: E402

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



PIXELS_DRAWN = """
const canvas = document.getElementById('seatChart');
if (!canvas || canvas.width === 0 || canvas.height === 0) return 0;
const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
let drawn = 0;
for (let i = 3; i < pixels.length; i += 4) if (pixels[i] > 0) ++drawn;
return drawn;
"""


def shown(d, element_id):
    return d.execute_script("const e = document.getElementById(arguments[0]);"
                            "return e !== null && !e.hidden && e.getClientRects().length > 0", element_id)


def choose_station(d, box_id, typed, station):
    """Types into a station box and picks `station` from its suggestions."""
    box = d.find_element("id", box_id)
    box.clear()
    box.send_keys(typed)
    pick = wait_until(f"{station} among the suggestions for {typed}", lambda: [
        item for item in d.find_elements("css selector", f"#{box_id}Suggestions li") if item.text == station], 15)
    pick[0].click()
    check(box.get_attribute("value") == station, f"{box_id} after picking {station}: {box.get_attribute('value')}")


def exercise(run, day):
    d = run.driver
    d.get(run.origin + "/")
    wait_until("the login form", lambda: shown(d, "loginView"), 15)
    answer = run.api("GET", "/api/watches")
    check(answer["status"] == 401, f"the list without a session: {answer}")

    d.find_element("id", "loginPassword").send_keys(PASSWORD + "x")
    d.find_element("id", "loginButton").click()
    wait_until("the wrong password's message", lambda: d.find_element("id", "loginError").text, 15)
    check(not shown(d, "mainView"), "a wrong password opened the page")
    d.find_element("id", "loginPassword").clear()
    d.find_element("id", "loginPassword").send_keys(PASSWORD)
    d.find_element("id", "loginButton").click()
    wait_until("the page after the login", lambda: shown(d, "mainView") and shown(d, "logoutButton"), 15)
    check(d.execute_script("return document.cookie") == "", "the session cookie is readable by scripts")
    run.csrf = run.api("GET", "/api/session")["json"]["csrfToken"]
    # Marks this document: a reload would lose the mark.
    d.execute_script("window.corvalyNotReloaded = true")

    d.find_element("id", "addWatchButton").click()
    wait_until("the editor", lambda: shown(d, "editorSection"), 10)
    choose_station(d, "watchFrom", "bj", "北京")
    choose_station(d, "watchTo", "shanghai", "上海")
    d.find_element("id", "watchDates").send_keys(day)
    d.find_element("id", "saveWatchButton").click()
    wait_until("the watch in the list", lambda: d.execute_script(
        "const w = document.getElementById('watch-0'); return w && w.dataset.name === '北京-上海'"), 15)
    check(not d.find_element("id", "watchFormError").text, d.find_element("id", "watchFormError").text)

    # A change without the CSRF token changes nothing.
    token, run.csrf = run.csrf, ""
    answer = run.api("POST", "/api/watches/pause-all")
    run.csrf = token
    check(answer["status"] == 403 and answer["json"]["error"]["code"] == "csrfToken", f"no CSRF token: {answer}")

    wait_until("the watch's first pass on the page", lambda: "上次查询：—" not in d.find_element("id", "watch-0").text)
    check("running" in d.find_element("id", "watchState-0").get_attribute("class"),
          f"the watch's state: {d.find_element('id', 'watchState-0').text}")
    wait_until("a hit arriving on the page", lambda: [
        hit for hit in d.find_elements("css selector", "#recentHits li") if "北京-上海" in hit.text])
    check(d.execute_script("return window.corvalyNotReloaded === true"), "the page was loaded again")

    def drawn_chart():
        chart = run.api("GET", "/api/chart?name=北京-上海")["json"]
        lines = [line for day_ in chart["days"] for train in day_["trains"] for line in train["chart"]["lines"]]
        return chart if any(points for line in lines for points in line["runs"]) else None
    # The history is written in batches: its first rows come a little later.
    wait_until("the chart's first points", drawn_chart, 90)
    d.find_element("id", "chartWatch-0").click()
    wait_until("the chart drawn on its canvas", lambda: shown(d, "chartSection") and d.execute_script(PIXELS_DRAWN) > 500, 20)

    count = len(d.find_elements("css selector", "#channelList button"))
    check(count == 5, f"{count} 测试 buttons for 5 channels")
    # The list is drawn anew after each test: each button is looked up as it is clicked.
    for i in range(count):
        d.execute_script("document.getElementById(arguments[0]).click()", f"testChannel-{i}")
    wait_until("the channels' test reports", lambda: all(
        c["last"] for c in run.api("GET", "/api/channels")["json"]["channels"]), 30)

    # A phone's width, with the editor and the chart open: every control
    # within reach, none cut off or covered.
    d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                      {"width": 360, "height": 740, "deviceScaleFactor": 2, "mobile": True})
    d.find_element("id", "addWatchButton").click()
    time.sleep(0.5)
    faults = d.execute_script(REACHABLE)
    check(not faults, "at 360 px: " + "; ".join(faults))
    d.find_element("id", "cancelWatchButton").click()
    d.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    foreign = d.execute_script("return performance.getEntriesByType('resource').map(e => e.name)"
                               ".filter(n => !n.startsWith(location.origin))")
    check(not foreign, f"loaded from elsewhere: {foreign}")

    d.find_element("id", "pauseAllButton").click()
    wait_until("the watch paused", lambda: "paused" in d.find_element("id", "watchState-0").get_attribute("class"), 15)
    d.find_element("id", "logoutButton").click()
    wait_until("the login form after the logout", lambda: shown(d, "loginView") and not shown(d, "mainView"), 15)
    answer = run.api("GET", "/api/watches")
    check(answer["status"] == 401, f"the list after the logout: {answer}")
    return token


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
        check(base is not None, "no 7 free ports in a row")
        with socket.create_server(("127.0.0.1", 0)) as s:
            serve_port = s.getsockname()[1]
        ini.write_text(settings_text(base, serve_port))
        ini.chmod(0o600)
        children = []
        driver = None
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
                csrf = exercise(Run(driver, f"http://127.0.0.1:{proxy.port}"), day)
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


if __name__ == "__main__":
    try:
        main(*sys.argv[1:3])
    except Failure as e:
        print("FAIL:", e)
        sys.exit(1)
    print("ok")
