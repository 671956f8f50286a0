#!/usr/bin/python3
"""The web build in a real browser (headless Chromium through Selenium): level 1 played with real clicks
and taps at the tubes' places on the page, the progress kept across a reload, the sample scripts passing
inside the page, and a game reloaded at random moments losing no write the page reported durable.

Needs the web build (scripts/web --build-only). Screenshots go to build/web/screens/web-*.png, or with
VX_WEB_SCREENS=docs/screens to the README's.
    /usr/bin/python3 tests/web/web_test.py [-k NAME]
"""

import functools
import http.server
import os
import random
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import ROOT, SITE, Browser, Server  # noqa: E402

sys.path.insert(0, os.path.join(ROOT, "src", "host", "web"))
import serve  # noqa: E402

SCREENS = os.path.join(ROOT, os.environ.get("VX_WEB_SCREENS") or os.path.join("build", "web", "screens"))
# Level 1 with seed 7: Tube0 holds A A A B, Tube1 A B B B, Tube2 is empty (tests/scripts/first_level.vxs).
LEVEL_ONE = [("Tube0", "Tube2"), ("Tube1", "Tube2"), ("Tube1", "Tube2"), ("Tube1", "Tube2"), ("Tube1", "Tube0")]
RELOADS = int(os.environ.get("VX_WEB_RELOADS", "50"))


def setUpModule():
    global server
    if not os.path.isfile(os.path.join(SITE, "vexilor.wasm")):
        raise unittest.SkipTest("no web build: scripts/web --build-only")
    server = Server()


def tearDownModule():
    server.stop()


class Page(unittest.TestCase):
    def setUp(self):
        self.browser = Browser()

    def tearDown(self):
        self.browser.close()

    def url(self, query=""):
        return server.address + ("?" + query if query else "")


class PlayedWithRealInput(Page):
    def play_level_one(self, touch):
        b = self.browser
        for first, second in LEVEL_ONE:
            b.press(first, touch)
            time.sleep(0.25)
            b.press(second, touch)
            time.sleep(0.45)  # the planet's flight, and a launch when a rocket is full

    def test_level_one_by_mouse_then_reload_keeps_the_progress(self):
        b = self.browser
        b.open(self.url("seed=7"))
        self.assertEqual(b.query("text", "_levelText"), "LEVEL 1")
        b.screenshot(os.path.join(SCREENS, "web-first_screen.png"))
        b.press("GameStartButton")
        b.wait("!window.vexilor.query('visible', 'firstScreen')", 5, "the first screen to close")
        self.assertEqual(b.query("text", "timeText"), "00:30")
        b.screenshot(os.path.join(SCREENS, "web-game.png"))
        self.play_level_one(touch=False)
        b.wait("window.vexilor.query('visible', 'stageCompletePanel')", 10, "the stage-completed panel")
        self.assertEqual(b.query("store", "Level"), 2)
        self.assertEqual(b.query("store", "Gold"), 50)
        b.locate("noThanksButton", timeout=10)
        time.sleep(0.5)  # the panel's entrance
        b.screenshot(os.path.join(SCREENS, "web-stage_completed.png"))
        b.press("noThanksButton")
        b.wait("window.vexilor.query('text', '_levelText') == 'LEVEL 2'", 10, "LEVEL 2")
        self.assertEqual(b.query("text", "goldText"), "50")

        b.driver.refresh()
        b.wait("window.vexilor && window.vexilor.firstFrame", 30, "the first frame after the reload")
        self.assertEqual(b.query("text", "_levelText"), "LEVEL 2")
        self.assertEqual(b.query("text", "goldText"), "50")
        b.screenshot(os.path.join(SCREENS, "web-reloaded.png"))

    def test_level_one_by_touch(self):
        b = self.browser
        b.open(self.url("seed=7&store=touch"))
        b.press("GameStartButton", touch=True)
        b.wait("!window.vexilor.query('visible', 'firstScreen')", 5, "the first screen to close at a tap")
        self.play_level_one(touch=True)
        b.wait("window.vexilor.query('visible', 'stageCompletePanel')", 10, "the stage-completed panel")
        self.assertEqual(b.query("store", "Level"), 2)


class BrowserParts(Page):
    def test_sound_starts_at_the_first_press(self):
        b = self.browser
        b.open(self.url("store=sound"))
        state = "Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state"
        self.assertEqual(b.wait(state, 5, "the mixer to open"), "suspended", "no page plays before a gesture")
        b.press("GameStartButton")
        b.wait("Module.SDL2.audioContext.state == 'running'", 5, "Web Audio to start at the press")

    def test_the_canvas_keeps_the_phone_shape_and_takes_presses_when_the_window_changes(self):
        b = Browser(scale=2)  # a dense display: the canvas's pixels are twice its CSS pixels
        try:
            b.open(self.url("store=shape"))
            b.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                     {"width": 1000, "height": 700, "deviceScaleFactor": 2, "mobile": False})
            b.wait("Module.canvas.getBoundingClientRect().height == 700", 5, "the canvas to follow the window")
            box = b.js("var r = Module.canvas.getBoundingClientRect();"
                       "return [r.left, r.top, r.width, r.height, Module.canvas.width, Module.canvas.height]")
            self.assertEqual(box[3], 700)
            self.assertAlmostEqual(box[2] / box[3], 1080 / 1920, delta=0.003)
            self.assertAlmostEqual(box[0] * 2 + box[2], 1000, delta=1)  # centred
            self.assertEqual(box[4:], [2 * box[2], 2 * box[3]])
            b.press("FirstScreenSettingsButton")
            b.wait("window.vexilor.query('visible', 'settingsMenu')", 5, "a press on the resized canvas")
            b.screenshot(os.path.join(SCREENS, "web-settings-landscape.png"))
        finally:
            b.close()

    def test_a_second_tab_says_the_game_is_elsewhere_and_takes_it_over_at_a_press(self):
        b = self.browser
        b.open(self.url("store=tabs"))
        b.press("GameStartButton")  # a level in play in the first tab
        first = b.driver.current_window_handle
        b.driver.switch_to.new_window("tab")
        second = b.driver.current_window_handle
        b.driver.get(self.url("store=tabs"))
        # Never a fresh game as if it were the player's: the page says where the game is.
        b.wait("!document.getElementById('elsewhere').hidden", 10, "the note that the game is elsewhere")
        self.assertEqual(b.js("return document.getElementById('elsewhere-what').textContent"),
                         "Vexilor is open in another tab")
        self.assertFalse(b.js("return !!(window.vexilor && window.vexilor.firstFrame)"), "no game started")
        b.screenshot(os.path.join(SCREENS, "web-another_tab.png"))
        b.driver.find_element("id", "elsewhere-button").click()
        b.wait("window.vexilor && window.vexilor.firstFrame", 30, "the game, taken over")
        self.assertTrue(b.js("return Module.vxStore.persistent"))
        self.assertTrue(b.js("return document.getElementById('elsewhere').hidden"))
        b.driver.switch_to.window(first)
        b.wait("!document.getElementById('elsewhere').hidden", 10, "the first tab to say it stopped")
        self.assertEqual(b.js("return document.getElementById('elsewhere-what').textContent"),
                         "Vexilor is now open in another tab")
        b.screenshot(os.path.join(SCREENS, "web-taken_over.png"))
        stopped = b.query("text", "timeText")
        time.sleep(1.2)
        self.assertEqual(b.query("text", "timeText"), stopped, "the first tab's game stopped")
        b.driver.switch_to.window(second)
        b.press("GameStartButton")
        b.wait("!window.vexilor.query('visible', 'firstScreen')", 5, "the taken-over game to play")

    def test_a_hidden_page_pauses_the_level_in_play(self):
        b = self.browser
        b.open(self.url("store=hidden"))
        b.press("GameStartButton")
        b.wait("!window.vexilor.query('visible', 'firstScreen')", 5, "the level")
        self.assertFalse(b.query("visible", "mainMenuPanel"))
        # The tab put behind another: the browser says the page is hidden (and sends no frame after).
        b.js("Object.defineProperty(document, 'hidden', {value: true, configurable: true});"
             "Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});"
             "document.dispatchEvent(new Event('visibilitychange'));")
        self.assertTrue(b.query("visible", "mainMenuPanel"), "paused at once, as the pause button pauses it")

    def test_a_store_page_opens_in_a_new_tab(self):
        b = self.browser
        b.open(self.url("store=rate"))
        b.press("FirstScreenSettingsButton")
        b.wait("window.vexilor.query('visible', 'settingsMenu')", 5, "the settings")
        b.press("RateUsButton")
        deadline = time.monotonic() + 5
        while len(b.driver.window_handles) < 2 and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(len(b.driver.window_handles), 2)
        self.assertFalse(any("did not open" in line for line in b.js("return window.vexilor.log")))

    def test_the_language_is_the_browsers(self):
        for languages, level in (("ru-RU,ru,en", "УРОВЕНЬ 1"), ("tr-TR,en", "SEVİYE 1"), ("de-DE,tr-TR", "LEVEL 1")):
            with self.subTest(languages=languages):
                b = Browser(languages=languages)
                try:
                    b.open(self.url())
                    self.assertEqual(b.query("text", "_levelText"), level)
                finally:
                    b.close()

    def test_a_due_reminder_goes_to_the_browsers_notifications_only_when_permitted(self):
        for permitted in (False, True):
            with self.subTest(permitted=permitted):
                b = Browser()
                try:
                    if permitted:
                        b.allow_notifications(server.address.rstrip("/"))
                    b.driver.get(self.url("script=web_reminder.vxs"))
                    result = b.wait("window.vexilor && window.vexilor.script", 30, "the script")
                    self.assertTrue(result["ok"], result["message"])
                    log = b.js("return window.vexilor.log")
                    shown = b.js("var n = Module.vxNotifications && Module.vxNotifications[1];"
                                 "return n ? [n.title, n.body] : null")
                    if permitted:
                        self.assertEqual(shown, ["Vexilor", "Your rockets are waiting"])
                    else:
                        self.assertIsNone(shown)
                        self.assertTrue(any("not shown by the browser: they are not permitted" in line for line in log))
                finally:
                    b.close()


class Serving(Page):
    """What the page server gives a browser, and what it says when it cannot."""

    def transferred(self):
        return self.browser.js("return performance.getEntriesByType('navigation')"
                               ".concat(performance.getEntriesByType('resource'))"
                               ".map(function(e) { return [e.name, e.transferSize]; })")

    def test_a_reload_downloads_nothing_again(self):
        b = self.browser
        b.open(self.url("store=reload-cost"))
        first = sum(size for _, size in self.transferred())
        self.assertGreater(first, 1_000_000, "a first visit downloads the game")
        b.driver.refresh()
        b.wait("window.vexilor && window.vexilor.firstFrame", 30, "the first frame after the reload")
        again = self.transferred()
        # Every file answered 304 Not Modified: a few hundred bytes of headers each.
        self.assertLess(sum(size for _, size in again), 20_000, again)

    def test_a_visit_leaves_no_error_in_the_console(self):
        b = self.browser
        b.open(self.url("store=console"))
        b.press("GameStartButton")
        time.sleep(2)  # the services' first requests, the push messages' among them
        self.assertEqual(b.console_errors(), [])

    def test_a_taken_port_is_said_in_one_line_or_gives_way_to_the_next(self):
        taken = socket.socket()
        taken.bind(("127.0.0.1", 0))
        taken.listen(1)
        port = taken.getsockname()[1]
        serve_py = [sys.executable, os.path.join(ROOT, "src", "host", "web", "serve.py"), SITE, "--quiet"]
        try:
            ran = subprocess.run(serve_py + ["--port", str(port)], capture_output=True, text=True, timeout=60)
            self.assertNotEqual(ran.returncode, 0)
            self.assertEqual(ran.stdout, "")
            self.assertEqual(ran.stderr.count("\n"), 1, ran.stderr)
            self.assertIn(f"port {port} is taken", ran.stderr)
            server = subprocess.Popen(serve_py + ["--port", str(port), "--next-free"], stdout=subprocess.PIPE,
                                      text=True)
            try:
                address = server.stdout.readline().strip()
                self.assertRegex(address, r"^http://127\.0\.0\.1:\d+/$")
                self.assertNotEqual(address, f"http://127.0.0.1:{port}/")
            finally:
                server.terminate()
                server.wait(timeout=5)
                server.stdout.close()
        finally:
            taken.close()


class SampleScripts(Page):
    def test_every_sample_passes_inside_the_page(self):
        folder = os.path.join(ROOT, "tests", "scripts")
        names = sorted(n for n in os.listdir(folder) if n.endswith(".vxs"))
        self.assertGreater(len(names), 5)
        for name in names:
            with self.subTest(script=name):
                self.browser.driver.get(self.url("script=" + name))
                result = self.browser.wait("window.vexilor && window.vexilor.script", 120, name + " to finish")
                self.assertTrue(result["ok"], f"{name}:{result['line']}: {result['message']}")

    def test_a_failing_expectation_is_reported_with_its_line(self):
        self.browser.driver.get(self.url("script=web_failing.vxs"))
        result = self.browser.wait("window.vexilor && window.vexilor.script", 60, "the script to finish")
        self.assertFalse(result["ok"])
        self.assertEqual(result["line"], 4)
        self.assertIn("LEVEL 99", result["message"])

    def test_the_result_shows_on_the_page(self):
        for name, shown in (("first_level.vxs", "script first_level.vxs: passed"),
                            ("web_failing.vxs", "script web_failing.vxs:4: expected text _levelText"),
                            ("no_such_script.vxs", "script no_such_script.vxs: cannot fetch it (HTTP 404)"),
                            ("../../etc/passwd", "script ../../etc/passwd: no such script name")):
            with self.subTest(script=name):
                self.browser.driver.get(self.url("script=" + name))
                self.browser.wait("window.vexilor && window.vexilor.script", 60, name + " to finish")
                box = self.browser.wait("!document.getElementById('result').hidden && "
                                        "[document.getElementById('result').textContent, "
                                        "document.getElementById('result').className]", 5, "the result")
                self.assertTrue(box[0].startswith(shown), box[0])
                self.assertEqual(box[1], "passed" if name == "first_level.vxs" else "failed")
                self.browser.screenshot(os.path.join(SCREENS, "web-script-" + box[1] + ".png"))


class FaultyServices:
    """The site served in this process, its remote configuration document answering with a chosen fault."""

    DOCUMENT = "/services/vexilor/remote_config.json"

    def __init__(self):
        state = self.state = {"fault": None, "asked": 0}

        class Handler(serve.Handler):
            quiet = True

            def do_GET(self):
                if self.path.split("?", 1)[0] != FaultyServices.DOCUMENT or not state["fault"]:
                    return super().do_GET()
                state["asked"] += 1
                fault = state["fault"]
                if fault == "hanging":
                    time.sleep(14)  # past the document's 10 s
                    return
                body = {"500": b"fault 500", "throttling": b"throttled", "too large": b"{" + b" " * (80 << 10) + b"}",
                        "garbage": b"\x00\xffnot json {{", "cut short": b'{"PlanetSugar": 1000, "Pla'}[fault]
                self.send_response({"500": 500, "throttling": 429}.get(fault, 200))
                self.send_header("Content-Type", "application/json")
                if fault == "throttling":
                    self.send_header("Retry-After", "120")
                self.send_header("Content-Length", str(len(body) * (2 if fault == "cut short" else 1)))
                self.end_headers()
                self.wfile.write(body)
                if fault == "cut short":
                    self.close_connection = True

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=SITE))
        self.httpd.daemon_threads = True
        self.address = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class NetworkFaults(Page):
    """The page's HTTP client keeps the native one's caps and time-outs: the remote configuration's fetch
    meets each fault, the game plays on with one line from it, and the transport's own line names the fault."""

    def test_each_fault_gives_one_line_and_the_game_plays_on(self):
        services = FaultyServices()
        try:
            for fault, transport in (("500", None), ("throttling", None), ("garbage", None), ("too large", "too large"),
                                     ("cut short", "network"), ("hanging", "timeout")):
                with self.subTest(fault=fault):
                    services.state.update(fault=fault, asked=0)
                    b = self.browser
                    b.open(services.address + "?seed=7&store=faults-" + fault.replace(" ", "-"))
                    b.wait("window.vexilor.log.some(function(l) { return l.indexOf('remote config:') >= 0; })",
                           15 if fault == "hanging" else 5, "the remote configuration's line")
                    time.sleep(0.3)
                    log = b.js("return window.vexilor.log")
                    self.assertEqual(services.state["asked"], 1)
                    self.assertEqual(sum("remote config:" in line for line in log), 1, "\n".join(log))
                    if transport:
                        self.assertTrue(any(line.startswith("http: GET") and ": " + transport + ": " in line
                                            for line in log), "\n".join(log))
                    b.press("GameStartButton")
                    b.wait("!window.vexilor.query('visible', 'firstScreen')", 5, "the game to go on")
        finally:
            services.stop()


def stored_value(db, key):
    row = db.execute("SELECT value, typeof(value) FROM key_value WHERE key = ?", (key,)).fetchone()
    if row is None:
        return None
    return str(row[0]) if row[1] == "integer" else '"' + row[0] + '"'


class ReloadedMidGame(Page):
    """As the desktop's kill test: reported writes (each only once IndexedDB holds it) are never lost."""

    SCRIPT = "web_reload_game.vxs"
    STARTING_GOLD = 60000

    def reported(self):
        return [tuple(w) for w in self.browser.js("return window.vexilor.stored.slice()")]

    def whole_run(self, store):
        b = self.browser
        b.driver.get(self.url(f"script={self.SCRIPT}&store={store}&trace=1"))
        result = b.wait("window.vexilor && window.vexilor.script", 180, "the whole run")
        self.assertTrue(result["ok"], result["message"])
        b.wait("Module.vxStore.durable == Module.vxStore.changes", 30, "the last flush")
        time.sleep(0.2)
        return self.reported()

    def test_every_reported_write_survives_a_reload(self):
        b = self.browser
        random.seed(20261223)
        first, second = self.whole_run("whole1"), self.whole_run("whole2")
        self.assertGreater(len(first), 100, "the script should write a lot")
        by_key_a, by_key_b = {}, {}
        for k, v in first:
            by_key_a.setdefault(k, []).append(v)
        for k, v in second:
            by_key_b.setdefault(k, []).append(v)
        stable = {k for k, values in by_key_a.items() if by_key_b.get(k) == values}
        for key in ("Level", "Gold", "SelectedPlanetID", "SelectedBackgroundID", "Sounds", "Language"):
            self.assertIn(key, stable, key + " should be written the same way every run")
        order = [w for w in first if w[0] in stable]

        with tempfile.TemporaryDirectory() as work:
            for run in range(RELOADS):
                store = f"reload{run}"
                after = random.randint(1, len(first))
                b.driver.get(self.url(f"script={self.SCRIPT}&store={store}&trace=1"))
                b.wait(f"window.vexilor && window.vexilor.stored && window.vexilor.stored.length >= {after}"
                       f" || (window.vexilor.script && window.vexilor.script.done)", 120, "writes to report")
                time.sleep(random.uniform(0, 0.05))
                # What the page had reported when it was told to go: read and left in one step.
                reported = b.js("var s = window.vexilor.stored.slice(); location.replace(arguments[0]); return s;",
                                self.url(f"store={store}"))
                b.wait("window.vexilor && window.vexilor.firstFrame && document.readyState == 'complete'", 30,
                       "the game to come up again")
                data = b.stored_file(f"/vexilor-{store}", "vexilor.db")
                self.assertIsNotNone(data, f"run {run}: no store in IndexedDB")
                path = os.path.join(work, f"{store}.db")
                with open(path, "wb") as f:
                    f.write(data)
                db = sqlite3.connect(path)
                self.assertEqual(db.execute("PRAGMA integrity_check").fetchone()[0], "ok", f"run {run}")
                found = {key: stored_value(db, key) for key in stable}
                db.close()

                # The store must equal the state after some prefix of the game's writes that includes every
                # reported one: writes land in order, and none that was reported is lost.
                reported_stable = sum(1 for k, _ in reported if k in stable)
                state = {}

                def matches():
                    for key in stable:
                        if key in state:
                            if found[key] != state[key]:
                                return False
                        elif key == "Gold":
                            if found[key] != str(self.STARTING_GOLD):
                                return False
                        elif found[key] is not None:
                            return False
                    return True

                ok = False
                for n in range(len(order) + 1):
                    if n > 0:
                        state[order[n - 1][0]] = order[n - 1][1]
                    if n >= reported_stable and matches():
                        ok = True
                        break
                self.assertTrue(ok, f"run {run}: reloaded after {len(reported)} reported writes; found {found}")


if __name__ == "__main__":
    unittest.main(verbosity=2)
