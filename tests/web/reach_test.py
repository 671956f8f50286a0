#!/usr/bin/python3
"""The page as it reaches a player and brings them back, in a real browser (headless Chromium through
Selenium): installable, and playing with no network from its service worker's cache, a rebuilt page taken at
the next start and never two versions' files mixed; progress carried between the desktop program and the
page by a transfer code in both directions; and the deal of the day dealt the same in the page as on the
desktop.

Needs the web build (scripts/web --build-only) and the desktop program (build/release/app/vexilor).
    /usr/bin/python3 tests/web/reach_test.py [-k NAME]
"""

import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import ROOT, SITE, Browser, Server  # noqa: E402
from selenium.common.exceptions import TimeoutException  # noqa: E402

SCREENS = os.path.join(ROOT, os.environ.get("VX_WEB_SCREENS") or os.path.join("build", "web", "screens"))
DESKTOP = os.environ.get("VX_DESKTOP", os.path.join(ROOT, "build", "release", "app", "vexilor"))


def setUpModule():
    global server
    if not os.path.isfile(os.path.join(SITE, "vexilor.wasm")):
        raise unittest.SkipTest("no web build: scripts/web --build-only")
    if not os.access(DESKTOP, os.X_OK):
        raise unittest.SkipTest("no desktop program: cmake --build --preset release")
    server = Server()


def tearDownModule():
    server.stop()


def desktop(*args, stdin=None):
    return subprocess.run([DESKTOP, *args], input=stdin, capture_output=True, text=True, timeout=120,
                          env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"))


def stored(folder, key):
    db = sqlite3.connect(os.path.join(folder, "vexilor.db"))
    try:
        row = db.execute("SELECT value FROM key_value WHERE key = ?", (key,)).fetchone()
        return None if row is None else row[0]
    finally:
        db.close()


def play_level_one(b):
    """Level 1 of seed 7 won by presses from the first screen; the clock as the level began."""
    b.press("GameStartButton")
    b.wait("!window.vexilor.query('visible', 'firstScreen')", 5, "the level")
    clock = b.query("text", "timeText")
    for first, second in [("Tube0", "Tube2"), ("Tube1", "Tube2"), ("Tube1", "Tube2"), ("Tube1", "Tube2"),
                          ("Tube1", "Tube0")]:
        b.press(first)
        time.sleep(0.25)
        b.press(second)
        time.sleep(0.45)
    return clock


class Page(unittest.TestCase):
    def setUp(self):
        self.browser = Browser()
        self.work = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.browser.close()
        self.work.cleanup()

    def url(self, query=""):
        return server.address + ("?" + query if query else "")


class SiteCopy:
    """A copy of the web build served on a loopback port that stays the same across restarts (the page's
    origin, and so its service worker, with it), every request the server answered kept."""

    def __init__(self, folder):
        self.folder = folder
        shutil.copytree(SITE, folder, ignore=shutil.ignore_patterns("blank", "blank-lean"))
        self.port = 0
        self.process = None
        self.log = os.path.join(folder + ".log")
        self.start()

    def start(self):
        self.logged = open(self.log, "a")
        self.process = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(ROOT, "src", "host", "web", "serve.py"), self.folder,
             "--port", str(self.port)], stdout=subprocess.PIPE, stderr=self.logged, text=True)
        address = self.process.stdout.readline().strip()
        self.address = address
        self.port = int(address.rsplit(":", 1)[1].strip("/"))

    def stop(self):
        if self.process:
            self.process.terminate()
            self.process.wait(timeout=5)
            self.process.stdout.close()
            self.process = None
            self.logged.close()

    def requests(self):
        """The paths asked for so far, in order, and forgets them."""
        with open(self.log) as f:
            paths = re.findall(r'"GET (\S+) HTTP', f.read())
        open(self.log, "w").close()
        return paths

    def rebuild(self, build, keep_stale=None):
        """Another build of the page: index.html and vexilor.js say which, the worker is stamped for it. With
        keep_stale, that file is put back as the earlier build had it after the stamp, as a site caught half
        way through its upload would have it."""
        index = os.path.join(self.folder, "index.html")
        program = os.path.join(self.folder, "vexilor.js")
        stale = None
        if keep_stale:
            with open(os.path.join(self.folder, keep_stale), "rb") as f:
                stale = f.read()
        with open(index) as f:
            text = re.sub(r"<script>window.vxBuild='[^']*'</script>", "", f.read())
        with open(index, "w") as f:
            f.write(text.replace("<head>", f"<head><script>window.vxBuild='{build}'</script>", 1))
        with open(program, "a") as f:
            f.write(f"\nwindow.vxBuildJs = '{build}';\n")
        stamped = subprocess.run(["cmake", f"-DSITE={self.folder}",
                                  "-DSOURCE=" + os.path.join(ROOT, "src", "host", "web", "service_worker.js"),
                                  "-P", os.path.join(ROOT, "src", "host", "web", "stamp_worker.cmake")],
                                 capture_output=True, text=True)
        assert stamped.returncode == 0, stamped.stderr
        if stale is not None:
            with open(os.path.join(self.folder, keep_stale), "wb") as f:
                f.write(stale)


class InstalledAndOffline(Page):
    def setUp(self):
        super().setUp()
        self.site = SiteCopy(os.path.join(self.work.name, "site"))

    def tearDown(self):
        self.site.stop()
        super().tearDown()

    def start(self, query="seed=7", reload=False):
        """A start of the page (as from its icon, or a reload of the page in play), with the build its files
        came from."""
        b = self.browser
        if reload:
            b.driver.refresh()
        else:
            b.driver.get(self.site.address + "?" + query)
        b.wait("window.vexilor && window.vexilor.firstFrame", 30, "the first frame")
        page, program = b.js("return [window.vxBuild || null, window.vxBuildJs || null]")
        self.assertEqual(page, program, "the page and its program came from two builds")
        return page

    def worker(self):
        """The version of the worker in charge (and whether one is still installing), once it has settled."""
        return self.browser.driver.execute_async_script("""
            var done = arguments[0];
            navigator.serviceWorker.getRegistration().then(function(r) {
              var v = r && r.active && /[?&]v=([0-9a-f]+)/.exec(r.active.scriptURL);
              done({version: v ? v[1] : null, installing: !!(r && (r.installing || r.waiting))});
            });""")

    def settled(self, different_from=None, timeout=30):
        """Waits for the worker in charge to be of another version than `different_from`, nothing installing."""
        end = time.monotonic() + timeout
        while True:
            w = self.worker()
            if w["version"] and w["version"] != different_from and not w["installing"]:
                return w["version"]
            if time.monotonic() > end:
                raise AssertionError(f"the worker never settled: {w}")
            time.sleep(0.1)

    def play_level_one(self):
        b = self.browser
        self.assertEqual(play_level_one(b), "00:30")
        b.wait("window.vexilor.query('visible', 'stageCompletePanel')", 10, "the stage-completed panel")

    def test_installable_and_a_start_without_network_plays_level_one(self):
        b = self.browser
        self.start()
        self.settled()
        errors = b.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
        self.assertEqual(errors.get("installabilityErrors"), [], errors)
        manifest = b.driver.execute_cdp_cmd("Page.getAppManifest", {})
        self.assertEqual(manifest.get("errors"), [], manifest)
        # The network gone altogether: the server stopped, the page started again from its icon.
        self.site.stop()
        self.start()
        self.assertTrue(b.js("return !!navigator.serviceWorker.controller"))
        self.start(reload=True)
        self.play_level_one()
        self.assertEqual(b.query("store", "Level"), 2)
        b.locate("noThanksButton", timeout=10)
        time.sleep(0.5)  # the panel's entrance
        b.screenshot(os.path.join(SCREENS, "web-offline_won.png"))

    def test_a_rebuilt_page_is_taken_at_the_next_start_and_only_what_changed_travels(self):
        b = self.browser
        self.assertIsNone(self.start())
        first = self.settled()
        self.start()  # now the worker's
        self.site.requests()
        # A reload with nothing rebuilt fetches none of the page's files: it only asks whether there is a new
        # version (the services' answers go to the network as ever).
        self.start(reload=True)
        time.sleep(1)
        fetched = {p.split("?")[0] for p in self.site.requests() if not p.startswith("/services/")}
        self.assertLessEqual(fetched, {"/version.json", "/sw.js"})

        self.site.rebuild("2")
        # This start still plays the build in use; the new one comes in the background, only what changed.
        self.assertIsNone(self.start())
        second = self.settled(different_from=first)
        fetched = [p.split("?")[0] for p in self.site.requests()]
        self.assertIn("/sw.js", fetched)
        self.assertIn("/index.html", fetched)
        self.assertIn("/vexilor.js", fetched)
        for unchanged in ("/vexilor.wasm", "/vexilor.data", "/icons/icon-512.png"):
            self.assertNotIn(unchanged, fetched)
        self.assertIsNone(b.js("return window.vxBuild || null"), "the page in play changed under the player")
        # The next start takes it, and says so once.
        self.assertEqual(self.start(), "2")
        b.wait("!document.getElementById('updated').hidden", 5, "the page to say it was updated")
        self.assertEqual(b.js("return document.getElementById('updated').textContent"), "Updated")
        b.screenshot(os.path.join(SCREENS, "web-updated.png"))
        self.assertEqual(self.start(), "2")
        self.assertTrue(b.js("return document.getElementById('updated').hidden"))

        # A site caught half way through its upload (a file still the last build's): that version is never
        # taken, and the page plays on the build it has.
        self.site.rebuild("3", keep_stale="vexilor.js")
        self.assertEqual(self.start(), "2")
        time.sleep(2)
        self.assertEqual(self.settled(), second)
        self.assertEqual(self.start(), "2")
        self.play_level_one()


class ProgressTravels(Page):
    def desktop_progress(self, folder, **values):
        # Progress made by playing: a script that sets the store and starts the game once.
        script = os.path.join(self.work.name, "progress.vxs")
        with open(script, "w") as f:
            for key, value in values.items():
                f.write(f"store set {key} {value}\n")
            f.write("start\n")
        run = desktop("--headless", "--quiet", "--data-dir", folder, "--script", script)
        self.assertEqual(run.returncode, 0, run.stderr)

    TYPED_JS = "[0, 1, 2].map(i => window.vexilor.query('text', 'TransferTypedLine' + i)).join('').replace(/-/g, '')"

    def type_code(self, code):
        # As a player types: a key, then its letter on the line, then the next key.
        b = self.browser
        typed = ""
        for letter in code:
            if letter != "-":
                b.press("TransferKey" + letter)
                typed += letter
                landed = f"{self.TYPED_JS} === {typed!r}"
                try:
                    b.wait(landed, 3, f"{typed!r} on the typed line")
                except TimeoutException:
                    # A lost press was seen in two runs of the whole suite and never alone: say it, try once more.
                    print(f"reach_test: the press on TransferKey{letter} did not land in 3 s; pressed again",
                          file=sys.stderr)
                    b.press("TransferKey" + letter)
                    b.wait(landed, 3, f"{typed!r} on the typed line")

    def test_a_code_made_on_the_desktop_is_taken_by_the_page(self):
        folder = os.path.join(self.work.name, "desktop")
        self.desktop_progress(folder, Level=41, Gold=7250, PurchasedBackgroundID3=1, SelectedBackgroundID=3, Music=2)
        exported = desktop("--export-progress", "-", "--data-dir", folder)
        self.assertEqual(exported.returncode, 0, exported.stderr)
        code = [line for line in exported.stdout.splitlines() if line and not line.startswith("#")][0]

        b = self.browser
        b.open(self.url("store=from-desktop"))
        b.press("FirstScreenSettingsButton")
        b.wait("window.vexilor.query('visible', 'settingsMenu')", 5, "the settings")
        time.sleep(0.4)  # the card's entrance
        b.press("IHaveACodeButton")
        b.wait("window.vexilor.query('visible', 'transferEntryPanel')", 5, "the code's entry")
        time.sleep(0.4)  # the panel's entrance: its keys grow into their places
        self.type_code(code)
        typed = "".join(b.query("text", "TransferTypedLine%d" % i) for i in range(3))
        self.assertEqual(typed.replace("-", ""), code.replace("-", ""))
        b.press("TransferCheckButton")
        b.wait("window.vexilor.query('visible', 'transferConfirmPanel')", 5, "the confirmation")
        self.assertEqual(b.query("text", "TransferBringsLevel"), "LEVEL 41")
        self.assertEqual(b.query("text", "TransferBringsGold"), "7250")
        self.assertEqual(b.query("text", "TransferHereLevel"), "LEVEL 1")
        time.sleep(0.4)  # the panel's entrance
        b.screenshot(os.path.join(SCREENS, "web-transfer_confirm.png"))
        b.press("TakeTheCodeButton")
        b.wait("window.vexilor.query('text', 'FirstScreenLevelText') == 'LEVEL 41'", 5, "the level it brought")
        self.assertEqual(b.query("store", "Gold"), 7250)
        self.assertEqual(b.query("store", "SelectedBackgroundID"), 3)
        self.assertEqual(b.query("store", "Music"), 2)
        # Kept across a reload, as any progress of the page.
        b.driver.refresh()
        b.wait("window.vexilor && window.vexilor.firstFrame", 30, "the first frame after the reload")
        self.assertEqual(b.query("text", "FirstScreenLevelText"), "LEVEL 41")

    def test_a_code_made_by_the_page_is_taken_by_the_desktop(self):
        b = self.browser
        b.open(self.url("seed=7&store=to-desktop"))
        # Level 1 won in the page: level 2 and 50 gold.
        play_level_one(b)
        b.wait("window.vexilor.query('store', 'Level') == 2", 10, "the level won")
        b.press("ShowMainMenuButton")
        b.press("ShowSettingsMenuButton")
        b.wait("window.vexilor.query('visible', 'settingsMenu')", 5, "the settings")
        time.sleep(0.4)  # the card's entrance
        b.press("MoveMyProgressButton")
        b.wait("window.vexilor.query('visible', 'transferCodePanel')", 5, "the code")
        code = "".join(b.query("text", "TransferCodeLine%d" % i) for i in range(3))
        self.assertGreater(len(code), 12)
        # A page's storage is no file the player can reach: it says nothing of one.
        self.assertEqual(b.query("text", "TransferCodeSavedIn"), "")
        time.sleep(0.4)
        b.screenshot(os.path.join(SCREENS, "web-transfer_code.png"))

        folder = os.path.join(self.work.name, "desktop")
        self.desktop_progress(folder, Level=30, Gold=900)
        file = os.path.join(self.work.name, "from-page.txt")
        with open(file, "w") as f:
            f.write(code + "\n")
        refused = desktop("--import-progress", file, "--data-dir", folder)
        self.assertEqual(refused.returncode, 1, refused.stdout)  # no terminal to ask, no --yes
        self.assertIn("the code brings level 2 and 50 gold; this game has level 30 and 900 gold", refused.stdout)
        self.assertEqual(stored(folder, "Level"), 30)
        taken = desktop("--import-progress", file, "--yes", "--data-dir", folder)
        self.assertEqual(taken.returncode, 0, taken.stderr)
        self.assertEqual((stored(folder, "Level"), stored(folder, "Gold")), (2, 50))


class DealOfTheDay(Page):
    def test_the_page_deals_the_days_board_the_desktop_deals(self):
        script = os.path.join(ROOT, "tests", "web", "scripts", "web_daily_board.vxs")
        on_desktop = desktop("--headless", "--quiet", "--script", script)
        self.assertEqual(on_desktop.returncode, 0, on_desktop.stderr)
        board = [line for line in on_desktop.stdout.splitlines() if line.startswith('{"level"')]
        self.assertEqual(len(board), 1, on_desktop.stdout)

        b = self.browser
        b.driver.get(self.url("script=web_daily_board.vxs"))
        result = b.wait("window.vexilor && window.vexilor.script", 60, "the script")
        self.assertTrue(result["ok"], result["message"])
        in_page = [line for line in "\n".join(b.js("return window.vexilor.log")).splitlines()
                   if line.startswith('{"level"')]
        self.assertEqual(in_page, board)


if __name__ == "__main__":
    unittest.main(verbosity=2)
