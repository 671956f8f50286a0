"""The web page in a headless Chromium driven through Selenium: the served site, the browser, and the
player's moves as real pointer input at points on the page."""

import base64
import ctypes
import os
import signal
import shutil
import subprocess
import tempfile
import time

from selenium import webdriver
from selenium.common.exceptions import JavascriptException, TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SITE = os.environ.get("VX_WEB_SITE", os.path.join(ROOT, "build", "web", "site"))
# The phone's shape in CSS pixels.
WIDTH, HEIGHT = 540, 960


def find_program(setting, *names):
    if os.environ.get(setting):
        return os.environ[setting]
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    raise RuntimeError(f"none of {', '.join(names)} is on the PATH; set {setting}")


def _die_with_parent():
    # A test run that is itself ended (a time-out) takes its server with it.
    try:
        ctypes.CDLL(None).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass


class Server:
    """src/host/web/serve.py on a free loopback port."""

    def __init__(self, folder=SITE):
        self.process = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(ROOT, "src", "host", "web", "serve.py"), folder, "--port", "0", "--quiet"],
            stdout=subprocess.PIPE, text=True, preexec_fn=_die_with_parent)
        self.address = self.process.stdout.readline().strip()
        if not self.address.startswith("http://"):
            self.stop()
            raise RuntimeError("the page server did not start")

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
        self.process.stdout.close()


class Browser:
    """A headless Chromium with a fresh profile and a phone-shaped window."""

    def __init__(self, width=WIDTH, height=HEIGHT, scale=1, languages=None):
        self.profile = tempfile.mkdtemp(prefix="vexilor-chromium-")
        options = webdriver.ChromeOptions()
        if languages:  # the player's languages, as navigator.languages tells them
            options.add_argument("--lang=" + languages.split(",")[0])
            options.add_experimental_option("prefs", {"intl.accept_languages": languages})
        options.binary_location = find_program("VX_CHROMIUM", "chromium", "chromium-browser", "google-chrome")
        for flag in ("--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--disable-extensions", "--mute-audio",
                     # WebGL on the CPU, as on a machine without a graphics card
                     "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                     f"--window-size={width},{height}", f"--force-device-scale-factor={scale}",
                     f"--user-data-dir={self.profile}"):
            options.add_argument(flag)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})  # the console, for console_errors()
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium will not start as root without it
        service = Service(find_program("VX_CHROMEDRIVER", "chromedriver"))
        self.driver = webdriver.Chrome(options=options, service=service)
        # The page's own size, whatever the window's frame takes.
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": False})
        self.driver.set_script_timeout(60)

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait(self, expression, timeout=30, what=None):
        """Polls a JavaScript expression until it is truthy; returns its value."""
        end = time.monotonic() + timeout
        while True:
            try:
                value = self.js("return " + expression)
            except JavascriptException:
                value = None
            if value:
                return value
            if time.monotonic() > end:
                log = self.js("return (window.vexilor && window.vexilor.log || []).slice(-20).join('\\n')")
                raise TimeoutException(f"waited {timeout} s for {what or expression}; the page said:\n{log}")
            time.sleep(0.02)

    def open(self, address, timeout=30):
        """Loads the page and waits for its first drawn frame."""
        self.driver.get(address)
        self.wait("window.vexilor && window.vexilor.firstFrame", timeout, "the first drawn frame")

    def query(self, what, name=""):
        return self.js("return window.vexilor.query(arguments[0], arguments[1])", what, name)

    def locate(self, name, timeout=10):
        return self.wait(f"window.vexilor.locate({name!r})", timeout, f"{name} on the screen")

    def press(self, name, touch=False):
        """A click (or a finger's tap) at the centre of a named object as the page draws it."""
        p = self.locate(name)
        self.press_at(p["x"], p["y"], touch)

    def press_at(self, x, y, touch=False):
        pointer = PointerInput(interaction.POINTER_TOUCH if touch else interaction.POINTER_MOUSE,
                               "finger" if touch else "mouse")
        actions = ActionBuilder(self.driver, mouse=pointer)
        actions.pointer_action.move_to_location(int(round(x)), int(round(y))).pointer_down().pause(0.05).pointer_up()
        actions.perform()

    def allow_notifications(self, origin):
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {"origin": origin, "permissions": ["notifications"]})

    def console_errors(self):
        """The errors the page's console showed since the last call (a failed request is one)."""
        return [e["message"] for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]

    def screenshot(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        self.driver.save_screenshot(path)

    def stored_file(self, folder, name):
        """The bytes of a file of the page's data folder as IndexedDB holds them, or None."""
        text = self.driver.execute_async_script("""
            var folder = arguments[0], name = arguments[1], done = arguments[2];
            var open = indexedDB.open(folder);
            open.onerror = function() { done(null); };
            open.onsuccess = function() {
              var db = open.result;
              if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); done(null); return; }
              var get = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get(folder + '/' + name);
              get.onerror = function() { db.close(); done(null); };
              get.onsuccess = function() {
                db.close();
                var entry = get.result;
                if (!entry || !entry.contents) { done(null); return; }
                var bytes = entry.contents, text = '';
                for (var i = 0; i < bytes.length; i += 0x8000)
                  text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
                done(btoa(text));
              };
            };""", folder, name)
        return None if text is None else base64.b64decode(text)
