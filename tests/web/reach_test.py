#!/usr/bin/python3
"""The page as it reaches a player and brings them back, in a real browser (headless Chromium through
Selenium): progress carried between the desktop program and the page by a transfer code in both directions,
and the deal of the day dealt the same in the page as on the desktop.

Needs the web build (scripts/web --build-only) and the desktop program (build/release/app/vexilor).
    /usr/bin/python3 tests/web/reach_test.py [-k NAME]
"""

import os
import sqlite3
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import ROOT, SITE, Browser, Server  # noqa: E402

SCREENS = os.path.join(ROOT, "docs", "screens")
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


class Page(unittest.TestCase):
    def setUp(self):
        self.browser = Browser()
        self.work = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.browser.close()
        self.work.cleanup()

    def url(self, query=""):
        return server.address + ("?" + query if query else "")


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

    def type_code(self, code):
        b = self.browser
        for letter in code:
            if letter != "-":
                b.press("TransferKey" + letter)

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
        b.press("IHaveACodeButton")
        b.wait("window.vexilor.query('visible', 'transferEntryPanel')", 5, "the code's entry")
        self.type_code(code)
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
        b.press("GameStartButton")
        b.wait("!window.vexilor.query('visible', 'firstScreen')", 5, "the level")
        for first, second in [("Tube0", "Tube2"), ("Tube1", "Tube2"), ("Tube1", "Tube2"), ("Tube1", "Tube2"),
                              ("Tube1", "Tube0")]:
            b.press(first)
            time.sleep(0.25)
            b.press(second)
            time.sleep(0.45)
        b.wait("window.vexilor.query('store', 'Level') == 2", 10, "the level won")
        b.press("ShowMainMenuButton")
        b.press("ShowSettingsMenuButton")
        b.wait("window.vexilor.query('visible', 'settingsMenu')", 5, "the settings")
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
