"""The one helper every browser test uses: the web build's page served from 127.0.0.1 (or opened
from file://), in headless Chromium or, with ORVANTA_BROWSER=firefox, in Firefox in a window on a
virtual X server of its own, driven through tests/support/driver.cjs (puppeteer-core), or, with
ORVANTA_BROWSER=webkit, in WebKitGTK's MiniBrowser on one, driven through tests/support/webkit.py
(WebDriver); real input events, the report frame by frame, and the canvas's pixels. It mirrors
the desktop helper's Viewer, so one list of events plays on both."""

import atexit
import contextlib
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import uuid

from vocabulary import CLOSING_RULE, KEY_CHARACTERS, png_image, split_frames

HERE = os.path.dirname(os.path.abspath(__file__))

PAGE_DIR = os.environ.get("ORVANTA_PAGE_DIR", "")
ENGINE = os.environ.get("ORVANTA_BROWSER", "chromium")  # chromium, firefox or webkit
FIREFOX = ENGINE == "firefox"
WEBKIT = ENGINE == "webkit"
# WebDriver refuses a move outside the viewport: in Firefox the page gets room around it for the
# drags that leave the canvas, as far out as the tests' drags go.
FIREFOX_MARGIN = 160
FIREFOX_VIEWPORT = "1400x1100"
# Keys that type no character of their own name, by the browser's key names.
NAMED = {"Return": "Enter", "BackSpace": "Backspace", "Escape": "Escape", "Tab": "Tab",
         "Delete": "Delete", "Up": "ArrowUp", "F5": "F5", "Shift_L": "Shift"}


# The modifiers xdotool's key names hold, by the browser's names.
MODIFIERS = {"ctrl": "Control", "super": "Meta"}


def browser_key(name):
    """The driver's (key, modifiers held) for an xdotool key name such as "q", "period",
    "ctrl+a" or "super+a"."""
    *held, name = name.split("+")
    return KEY_CHARACTERS.get(name) or NAMED.get(name) or name, [MODIFIERS[m] for m in held]


# Scripts to put first into the pages served(), by the token in the address a browser opens
# them with: WebKit's WebDriver has no way to run a script before a page's own.
BEFORE_QUERY = "orvanta-before"
_before = {}
_served_ports = {}  # the port of each served(), and what its server was asked for
_before_on_port = {}  # the latest served_with() token of each port


class Server:
    """A static server of the page's folder (or directory) on 127.0.0.1, serving from the start
    until stop(); url is the page's address."""

    def __init__(self, directory=None):
        handler = functools.partial(Quiet, directory=directory or PAGE_DIR)
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self._server.requested = []
        # shutdown() waits for the server's loop to look again: a tenth of its default half
        # second.
        thread = threading.Thread(target=self._server.serve_forever,
                                  kwargs={"poll_interval": 0.05}, daemon=True)
        thread.start()
        self.port = self._server.server_address[1]
        _served_ports[self.port] = self._server.requested
        self.url = f"http://127.0.0.1:{self.port}/index.html"

    def stop(self):
        """No more answers at the address: what is asked of it after this fails to connect."""
        if self.port in _served_ports:
            del _served_ports[self.port]
            self._server.shutdown()
            self._server.server_close()


@contextlib.contextmanager
def served(directory=None):
    """A static server of the page's folder on 127.0.0.1; yields the page's address."""
    server = Server(directory)
    try:
        yield server.url
    finally:
        server.stop()


@contextlib.contextmanager
def served_with(url, scripts):
    """url, a page of served(), as an address whose HTML gets scripts first in its head."""
    parts = urllib.parse.urlsplit(url)
    if parts.hostname != "127.0.0.1" or parts.port not in _served_ports:
        raise AssertionError(f"scripts go before the page's own only in pages of served(), "
                             f"not {url}")
    token = uuid.uuid4().hex
    _before[token] = scripts
    _before_on_port[parts.port] = token
    try:
        yield urllib.parse.urlunsplit(parts._replace(query=f"{BEFORE_QUERY}={token}"))
    finally:
        del _before[token]
        if _before_on_port.get(parts.port) == token:
            del _before_on_port[parts.port]


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def log_request(self, code="-", size="-"):
        # What the server was asked for and answered, for a browser whose driver keeps no log
        # of the network (WebKit's).
        self.server.requested.append(
            [f"http://127.0.0.1:{self.server.server_address[1]}{self.path}", int(code)])

    def do_GET(self):
        path, _, query = self.path.partition("?")
        # The page's service worker fetches its HTML without the query, and serves that copy
        # at every later load of the page: it gets the scripts of the page its server serves.
        token = urllib.parse.parse_qs(query).get(
            BEFORE_QUERY, [_before_on_port.get(self.server.server_address[1], "")])[0]
        if token not in _before or not path.endswith(".html"):
            return super().do_GET()
        import webkit
        with open(self.translate_path(path), encoding="utf-8") as page_file:
            body = webkit.inject(page_file.read(), _before[token]).encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        return None


# Headless Chromium's own flags, for the driver's pages and Lighthouse's runs alike: software
# WebGL (SwiftShader), and nothing fetched by the browser itself.
CHROMIUM_FLAGS = ["--enable-unsafe-swiftshader", "--use-angle=swiftshader",
                  "--disable-background-networking", "--disable-component-update",
                  "--disable-sync", "--no-first-run", "--disable-quic", "--disable-extensions"]


def chromium_sandbox():
    """Chromium refuses to start as root inside its sandbox; the sandbox stays on for others."""
    return ["--no-sandbox"] if os.getuid() == 0 else []


def chromium():
    """The Chromium the tests run: ORVANTA_CHROMIUM, or Debian's on PATH."""
    found = os.environ.get("ORVANTA_CHROMIUM") or shutil.which("chromium")
    if not found:
        raise AssertionError("no chromium on PATH (Debian package chromium; set "
                             "ORVANTA_CHROMIUM to use another)")
    return found


class Engine:
    """A browser started once for pages opened in it one after another (Browser): headless
    Chromium, or Firefox or WebKit each on an X server of its own, with its driver. What is set
    for the whole browser, WebGL turned off among it, is set here; each page is loaded anew in a
    browser context (Chromium, Firefox) or a window (WebKit) that keeps nothing from the ones
    before."""

    def __init__(self, no_webgl=False):
        self.no_webgl = no_webgl
        self.process = None
        self.webkit = None
        # Whatever fails from here on, the driver, the browser's profile and its X server do not
        # outlive it.
        self._stack = contextlib.ExitStack()
        try:
            self._start()
        except BaseException:
            self._stack.close()
            raise

    def _start(self):
        profile = self._stack.enter_context(tempfile.TemporaryDirectory(prefix="orvanta-browser-"))
        if WEBKIT:
            import webkit
            from xview import XServer
            missing = webkit.available()
            if missing:
                raise AssertionError(missing)
            server = self._stack.enter_context(XServer(*webkit.SCREEN))
            self.webkit = webkit.WebKit(server, profile, CLOSING_RULE, self.no_webgl)
            self._stack.callback(self.webkit.close)
            return
        env = dict(os.environ, ORVANTA_BROWSER_PROFILE=profile, ORVANTA_CLOSING_RULE=CLOSING_RULE)
        flags = ["--no-webgl"] if self.no_webgl else []
        if FIREFOX:
            firefox = os.environ.get("ORVANTA_FIREFOX") or shutil.which("firefox-esr")
            if not firefox:
                raise AssertionError("no firefox-esr on PATH (Debian package firefox-esr; set "
                                     "ORVANTA_FIREFOX to use another)")
            from xview import XServer  # a display only Firefox needs
            server = self._stack.enter_context(XServer())
            env.update(ORVANTA_FIREFOX=firefox, DISPLAY=server.display)
            flags.append("--firefox")
        else:
            env.update(ORVANTA_CHROMIUM=chromium(),
                       ORVANTA_CHROMIUM_FLAGS=json.dumps(CHROMIUM_FLAGS + chromium_sandbox()))
        self.process = subprocess.Popen(["node", os.path.join(HERE, "driver.cjs"), *flags],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                        env=env)
        self._stack.callback(self._stop)
        ready = self._answer()
        assert ready.get("ready"), ready

    def running(self):
        return self.process.poll() is None if self.process else self.webkit.running()

    def _answer(self):
        line = self.process.stdout.readline()
        if not line:
            raise AssertionError(f"the browser driver stopped (exit {self.process.wait()})")
        answer = json.loads(line)
        if "error" in answer:
            raise AssertionError("browser driver: " + answer["error"])
        return answer

    def send(self, op, fields):
        if self.webkit:
            return self.webkit.send(op, fields)
        self.process.stdin.write(json.dumps(dict(fields, op=op)) + "\n")
        self.process.stdin.flush()
        return self._answer()

    def _stop(self):
        if self.process.poll() is None:
            try:
                self.process.stdin.write(json.dumps({"op": "close"}) + "\n")
                self.process.stdin.close()
                self.process.wait(timeout=30)
            except (OSError, subprocess.TimeoutExpired):
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()

    def close(self):
        self._stack.close()


class Browser:
    """A page freshly loaded in engine (an Engine), or in a browser of its own where none is
    given; its report collected from the console."""

    # The browser merges pointer moves that queue up: each waits for the frame before.
    keeps_every_event = False

    def __init__(self, url, no_webgl=False, viewport=None, mobile=False, before=None,
                 engine=None, shared=False):
        self._lines = []  # the report so far, fetched from the driver as it grows
        self._stack = contextlib.ExitStack()
        try:
            if engine is None:
                engine = Engine(no_webgl)
                self._stack.callback(engine.close)
            elif engine.no_webgl != no_webgl:
                raise AssertionError("WebGL is turned on or off for a whole browser")
            self.engine = engine
            self.process = engine.process
            self._open(url, viewport, mobile, before, shared)
        except BaseException:
            self._stack.close()
            raise

    def _open(self, url, viewport, mobile, before, shared):
        if WEBKIT:
            # Touch always works there (made in the page); there is no phone to emulate.
            import webkit
            scripts = [webkit.INSTRUMENT] + ([before] if before else [])
            requested = None
            if not url.startswith("file://"):
                asked = _served_ports.get(urllib.parse.urlsplit(url).port)
                requested = None if asked is None else (lambda: list(asked))
                url = self._stack.enter_context(served_with(url, scripts))
            self._stack.callback(self._close_page)
            self.engine.webkit.open(url, scripts, viewport, requested)
            return
        fields = {"url": url, "viewport": viewport, "mobile": mobile, "before": before,
                  "shared": shared}
        if FIREFOX:
            fields.update(viewport=viewport or FIREFOX_VIEWPORT, margin=FIREFOX_MARGIN)
        self._stack.callback(self._close_page)
        self.send("open", **fields)

    def _close_page(self):
        if not self.engine.running():
            return
        try:
            self.send("close_page")
        except AssertionError:
            # As when a browser of its own is closed, what fails as the page is left fails no
            # check of the page's; the browser goes, and the next page gets a new one.
            self.engine.close()

    def send(self, op, **fields):
        return self.engine.send(op, fields)

    def close(self):
        self._stack.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # --- the report ---

    def lines(self):
        """The report so far; only the lines written since the last call are fetched."""
        self._lines += self.send("lines", since=len(self._lines))["lines"]
        return self._lines

    def frame_count(self):
        """Frames written since the page opened, as the driver counts their closing rules."""
        return self.send("wait", frames=0, timeout=0)["frames"]

    def _wait(self, count, timeout):
        answer = self.send("wait", frames=count, timeout=timeout)
        assert answer["reached"], f"waited for {count} frames, got {answer['frames']}"

    def wait_frames(self, count, timeout=60.0):
        """Waits until count complete frames have been written; returns them."""
        self._wait(count, timeout)
        return self.frames()

    def settle(self, count, quiet=0.3):
        """Waits for count frames, then makes sure no further frame follows."""
        self._wait(count, 60.0)
        extra = self.send("wait", frames=count + 1, timeout=quiet)["frames"] - count
        assert extra == 0, f"{extra} frames more than the {count} expected"
        return self.frames()

    def frames(self):
        return split_frames(self.lines())

    def last_frame(self):
        return self.frames()[-1]

    # --- input, as the desktop helper's Viewer takes it ---

    def key(self, *names):
        for name in names:
            key, modifiers = browser_key(name)
            self.send("key", key=key, modifiers=modifiers)

    def drag(self, button, points):
        """Presses button at the first point (canvas coordinates), moves through the rest, each
        once the frame of the one before has come (the browser merges queued moves), and
        releases. Returns the number of motion events sent."""
        self.send("move", x=points[0][0], y=points[0][1])
        self.send("down", button=button)
        count = self.frame_count()
        for x, y in points[1:]:
            self.send("move", x=x, y=y)
            count += 1
            self._wait(count, 60.0)
        self.send("up", button=button)
        return len(points) - 1

    def wheel(self):
        """One turn of the wheel toward the user: X's button 5 pressed and released."""
        self.send("wheel", deltaY=100)

    # --- touch, in canvas coordinates (CSS pixels from its corner) ---

    def touch(self, x, y):
        """A finger landed at (x, y); returns it, for touch_move and touch_end."""
        return self.send("touch_start", x=x, y=y)["touch"]

    def touch_move(self, finger, x, y):
        self.send("touch_move", touch=finger, x=x, y=y)

    def touch_end(self, finger):
        self.send("touch_end", touch=finger)

    def touch_cancel(self):
        """Every finger on the glass cancelled at once (touchcancel), as a phone does."""
        self.send("touch_cancel")

    def scroll(self, x, y):
        """Scrolls the page to (x, y); returns where it went. Canvas coordinates follow it."""
        return self.send("scroll", x=x, y=y)["value"]

    def resize(self, width, height):
        """The screen turned or resized to width x height CSS pixels."""
        self.send("resize", width=width, height=height)

    def screenshot(self):
        with tempfile.TemporaryDirectory() as folder:
            png = os.path.join(folder, "canvas.png")
            self.send("screenshot", file=png)
            return png_image(png)

    def evaluate(self, expression):
        return self.send("evaluate", expression=expression).get("value")

    def problems(self):
        return self.send("problems")["problems"]

    def requested(self):
        """Every address the page fetched, data: ones aside: [address, HTTP status], the status
        None where the request failed."""
        return self.send("requested")["requested"]

    def asked_for_more(self, timeout=10.0):
        """What the browser fetched beside the page and its program, once it has asked for
        something more (the tab's icon, a little after the page has loaded) or timeout seconds
        have passed: [address, HTTP status or None], as requested() has them."""
        deadline = time.monotonic() + timeout
        while True:
            more = [fetched for fetched in self.requested()
                    if os.path.basename(urllib.parse.urlsplit(fetched[0]).path)
                    not in ("index.html", "orvanta.js")]
            if more or time.monotonic() > deadline:
                return more
            time.sleep(0.1)

    def warnings(self):
        """What the program wrote to standard error, a console.warn a line."""
        return self.send("warnings")["warnings"]

    def errors(self):
        """What the console has as errors: the browser's own among them, in WebKit the page's
        scripts' alone."""
        return self.send("errors")["errors"]

    def reload(self, url=None):
        """The page loaded again, at its address or at url, its report starting anew (not in
        WebKit)."""
        self.send("reload", url=url)
        self._lines = []

    def installability(self):
        """Chromium's word on installing the page: {"errors": [its ids of what keeps the page
        from being installed], "manifest": its address, "manifestErrors": [...]}."""
        return self.send("installability")


_engines = {}  # the browsers page() opens its pages in, by whether WebGL is turned off


def close_engines():
    while _engines:
        _engines.popitem()[1].close()


atexit.register(close_engines)


@contextlib.contextmanager
def page(no_webgl=False, viewport=None, mobile=False, before=None, directory=None,
         shared=False, fragment=None):
    """The page served from 127.0.0.1 (from directory, where given) and loaded anew, in a browser
    that the pages of this process share: started with the first, stopped at the end; with
    fragment, after the "#" of its address, percent-encoded where the address needs it. A page
    that fails takes the browser with it, so that whatever it left behind meets no page after it.
    The browser's server is its server, to stop. shared: in the browser's own context, not one of
    the page's own (Chromium installs no page of another)."""
    engine = _engines.get(no_webgl)
    if engine is None or not engine.running():
        engine = _engines[no_webgl] = Engine(no_webgl)
    server = Server(directory)
    try:
        url = server.url if fragment is None else (
            server.url + "#" + urllib.parse.quote(fragment, safe=""))
        with Browser(url, no_webgl, viewport, mobile, before, engine, shared) as browser:
            browser.server = server
            yield browser
    except BaseException:
        if _engines.get(no_webgl) is engine:
            del _engines[no_webgl]
        engine.close()
        raise
    finally:
        server.stop()


def main():
    """`browser.py page-picture|phone-picture PAGE_DIR PNG`: the whole page saved as PNG, for the
    README: in a desktop's window after the keys b and q, or as a phone shows it (390 x 844 CSS
    pixels) at start-up."""
    if len(sys.argv) != 4 or sys.argv[1] not in ("page-picture", "phone-picture"):
        print(main.__doc__, file=sys.stderr)
        return 2
    global PAGE_DIR
    PAGE_DIR = sys.argv[2]
    phone = sys.argv[1] == "phone-picture"
    with page(viewport="390x844" if phone else "1400x700", mobile=phone) as browser:
        browser.settle(1)
        if not phone:
            browser.key("b", "q")
            browser.settle(3)
        browser.send("page_screenshot", file=os.path.abspath(sys.argv[3]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
