"""The page in WebKitGTK's MiniBrowser, driven by WebKitWebDriver (Debian's webkit2gtk-driver) over
the W3C WebDriver protocol, HTTP and JSON through urllib: a client this small needs no package of
its own to pin. It answers the same commands as driver.cjs, so that browser.Browser plays one list
of events in every engine.

What WebKitGTK's WebDriver cannot do is done otherwise:
- The mouse is real X input (xdotool) on the browser's own X server: WebKitWebDriver's pointerUp
  releases the left button whichever was pressed. Each X event is awaited in the page, so that it
  is taken before whatever comes next.
- WebDriver has no console: the report is the page's own (Module.reportLines()), and a script of
  the test's, put in the page before its own, keeps what went to console.warn and the page's errors.
- WebDriver keeps no log of the network: what a served page asked for is what its server was.
- The element screenshot of a WebGL canvas is wrong: the picture is the canvas's toDataURL (the
  layer keeps the drawing buffer between frames, as a desktop window keeps its picture).
- Scripts that run before the page's own are put into the page's HTML as it is loaded: by the
  tests' server (browser.served) for a page it serves, in a copy of the page's folder for file://.
- WebKitGTK takes touches only from a touch screen, which Xvfb has none of, and turns WebDriver's
  touch actions into mouse events: the touches are TouchEvents made in the page, with every finger
  on the glass in touches and the ones that moved in changedTouches, as a browser sends them.
- A screen turned is the window sized anew until its viewport has the size asked for.
"""

import base64
import contextlib
import json
import os
import re
import shutil
import socket
import subprocess
import time
import urllib.error
import urllib.request

MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
# Where the browser's window lies on its X server, and how large that is: drags go as far as
# 150 pixels above and left of the canvas and 300 beyond it, and stay on the screen.
WINDOW_X, WINDOW_Y = 300, 300
SCREEN = (2400, 1600)
VIEWPORT = "1400x700"
INPUT_TIMEOUT = 30.0
# WebDriver's code points for the keys that are no character, by the browser's key names.
KEYS = {"Enter": "\ue007", "Backspace": "\ue003", "Escape": "\ue00c", "Tab": "\ue004",
        "Delete": "\ue017", "ArrowUp": "\ue013", "ArrowDown": "\ue015", "ArrowLeft": "\ue012",
        "ArrowRight": "\ue014", "Shift": "\ue008", "Control": "\ue009", "Meta": "\ue03d",
        **{f"F{n}": chr(0xe030 + n) for n in range(1, 13)}}
INSTRUMENT_ID = "orvanta-webdriver"

# Put in the page before its own scripts in every session: what WebDriver does not keep.
INSTRUMENT = r"""(() => {
  const kept = { problems: [], warnings: [], errors: [], input: {}, logged: 0,
                 waiters: new Set() };
  const wake = () => { for (const waiter of [...kept.waiters]) waiter(); };
  Object.defineProperty(window, "orvantaWebDriver", { value: kept });
  addEventListener("error", (event) => {
    const element = event.target !== window && event.target;
    const source = element && (element.src || element.href);
    kept.problems.push(source ? `failed to load ${source}` : String(event.error || event.message));
  }, true);
  addEventListener("unhandledrejection", (event) => kept.problems.push(String(event.reason)));
  // What the page asks for by script, which WebKit's resource timing leaves out when it fails.
  const here = /^(file:|http:\/\/127\.0\.0\.1[:\/]|blob:|data:)/;
  const asked = (where) => {
    const url = new URL(String(where), location.href).href;
    if (!here.test(url)) kept.problems.push(`fetched from elsewhere: ${url}`);
  };
  const fetch = window.fetch;
  window.fetch = function (resource, ...rest) {
    asked(resource instanceof Request ? resource.url : resource);
    return fetch.call(this, resource, ...rest);
  };
  const open = XMLHttpRequest.prototype.open;
  XMLHttpRequest.prototype.open = function (method, url, ...rest) {
    asked(url);
    return open.call(this, method, url, ...rest);
  };
  // Lines logged (the report's among them), for a wait in the page until one more comes.
  const log = console.log;
  console.log = function (...args) {
    kept.logged += 1;
    const result = log.apply(this, args);
    wake();
    return result;
  };
  const warn = console.warn;
  console.warn = function (...args) {
    kept.warnings.push(args.map(String).join(" "));
    return warn.apply(this, args);
  };
  // The page's own errors; the browser's do not come this way.
  const error = console.error;
  console.error = function (...args) {
    kept.errors.push(args.map(String).join(" "));
    return error.apply(this, args);
  };
  // Input from the X server, counted as it reaches the page, before any of the page's handlers.
  for (const type of ["mousemove", "mousedown", "mouseup", "wheel"]) {
    kept.input[type] = 0;
    addEventListener(type, (event) => {
      if (event.isTrusted) kept.input[type] += 1;
      wake();
    }, true);
  }
})();"""

# Touches made in the page: a TouchEvent for one finger landing, moving or lifting, with every
# finger still on the glass in touches, on the element each landed on.
TOUCH = r"""const [kind, id, x, y, origin] = arguments;
const fingers = window.orvantaFingers || (window.orvantaFingers = new Map());
const at = [origin[0] + x, origin[1] + y];
let finger = fingers.get(id);
if (kind === "touchstart") {
  finger = { target: document.elementFromPoint(at[0], at[1]) || document.body };
  fingers.set(id, finger);
}
finger.point = at;
// WebKit has no Touch constructor; its document.createTouch takes page coordinates.
const touch = (n, f) => document.createTouch(window, f.target, n, f.point[0] + scrollX,
  f.point[1] + scrollY, f.point[0], f.point[1], 1, 1, 0, 1);
const changed = touch(id, finger);
if (kind === "touchend") fingers.delete(id);
const touches = [...fingers].map(([n, f]) => touch(n, f));
// Its TouchEvent takes TouchLists, not arrays.
const list = (some) => document.createTouchList(...some);
finger.target.dispatchEvent(new TouchEvent(kind, { bubbles: true, cancelable: true,
  composed: true, touches: list(touches), changedTouches: list([changed]),
  targetTouches: list(touches.filter((t) => t.target === finger.target)) }));"""

# Every finger on the glass cancelled at once: a touchcancel on each element fingers landed on,
# those fingers changed and none left on the glass.
CANCEL = r"""const fingers = window.orvantaFingers || new Map();
const touch = (n, f) => document.createTouch(window, f.target, n, f.point[0] + scrollX,
  f.point[1] + scrollY, f.point[0], f.point[1], 1, 1, 0, 1);
const list = (some) => document.createTouchList(...some);
const targets = new Set([...fingers.values()].map((f) => f.target));
const all = [...fingers];
fingers.clear();
for (const target of targets) {
  const changed = all.filter(([, f]) => f.target === target).map(([n, f]) => touch(n, f));
  target.dispatchEvent(new TouchEvent("touchcancel", { bubbles: true, cancelable: true,
    composed: true, touches: list([]), changedTouches: list(changed), targetTouches: list([]) }));
}"""

# Waits in the page, up to a time in milliseconds, until a count the instrument keeps (the lines
# logged, or the input events of a type) is above a number; answers the count. The page wakes its
# waiters as it counts, so nothing polls.
WAIT_ABOVE = """const [what, above, ms] = arguments;
const done = arguments[arguments.length - 1];
const kept = window.orvantaWebDriver;
const count = () => (what === "logged" ? kept.logged : kept.input[what]);
if (count() > above) return done(count());
let timer = null;
const waiter = () => {
  if (timer !== null && count() <= above) return;
  clearTimeout(timer);
  kept.waiters.delete(waiter);
  done(count());
};
kept.waiters.add(waiter);
timer = setTimeout(() => { timer = null; waiter(); }, ms);"""

# An expression evaluated as puppeteer's page.evaluate does with a string, a promise awaited.
EVALUATE = """const done = arguments[arguments.length - 1];
Promise.resolve().then(() => (0, eval)(arguments[0])).then(
  (value) => done({ value: value === undefined ? null : value }),
  (error) => done({ error: String(error) + (error && error.stack ? "\\n" + error.stack : "") }));"""


def inject(html, scripts):
    """html with scripts put first in its head (after its character set, which must come
    early), each in a script element of its own."""
    assert not any("</script" in script.lower() for script in scripts), "a script ends early"
    tags = "".join(f'<script id="{INSTRUMENT_ID}">{s}</script>' if n == 0 else
                   f"<script>{s}</script>" for n, s in enumerate(scripts))
    for pattern in (r"<meta\s+charset=[^>]*>", r"<head[^>]*>"):
        found = re.search(pattern, html, re.IGNORECASE)
        if found:
            return html[:found.end()] + tags + html[found.end():]
    return tags + html


def staged_copy(folder, page, scripts, into):
    """A copy of the page's folder for file://, its files linked but page's HTML, which gets
    the scripts; returns the copy's page."""
    os.makedirs(into)
    for name in os.listdir(folder):
        if name != page:
            os.symlink(os.path.join(folder, name), os.path.join(into, name))
    with open(os.path.join(folder, page), encoding="utf-8") as f:
        html = f.read()
    with open(os.path.join(into, page), "w", encoding="utf-8") as f:
        f.write(inject(html, scripts))
    return os.path.join(into, page)


class WebDriverError(AssertionError):
    pass


class WebDriver:
    """WebKitWebDriver on a free port of 127.0.0.1, and the one session of it."""

    def __init__(self, env, log):
        for _ in range(5):
            with socket.socket() as probe:
                probe.bind(("127.0.0.1", 0))
                self.port = probe.getsockname()[1]
            self.process = subprocess.Popen(["WebKitWebDriver", f"--port={self.port}"], env=env,
                                            stdout=log, stderr=subprocess.STDOUT,
                                            start_new_session=True)
            if self._listening():
                break
            self._kill()
        else:
            raise WebDriverError("WebKitWebDriver did not start (see its log)")
        self.session = None

    def _listening(self):
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and self.process.poll() is None:
            try:
                self.call("GET", "/status")
            except (urllib.error.URLError, ConnectionError):
                time.sleep(0.05)
                continue
            # Another's driver may have taken the port first, and this one given up on it.
            time.sleep(0.2)
            return self.process.poll() is None
        return False

    def call(self, method, path, body=None, timeout=600):
        request = urllib.request.Request(
            f"http://127.0.0.1:{self.port}{path}", method=method,
            data=None if body is None else json.dumps(body).encode(),
            headers={"Content-Type": "application/json; charset=utf-8"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as response:
                return json.loads(response.read())["value"]
        except urllib.error.HTTPError as failure:
            value = json.loads(failure.read() or b"{}").get("value", {})
            raise WebDriverError(f"WebDriver {method} {path}: {value.get('error')}: "
                                 f"{value.get('message')}") from None

    def start(self, capabilities):
        self.session = self.call("POST", "/session",
                                 {"capabilities": {"alwaysMatch": capabilities}})["sessionId"]

    def __call__(self, method, path, body=None):
        return self.call(method, f"/session/{self.session}{path}", body)

    def script(self, script, *args):
        return self("POST", "/execute/sync", {"script": script, "args": list(args)})

    def async_script(self, script, *args):
        return self("POST", "/execute/async", {"script": script, "args": list(args)})

    def close(self):
        if self.session and self.process.poll() is None:
            with contextlib.suppress(WebDriverError, OSError):
                self.call("DELETE", f"/session/{self.session}", timeout=30)
        self._kill()

    def _kill(self):
        # The driver's own process group: it, and the browser it started, if still there.
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass
        with contextlib.suppress(ProcessLookupError, PermissionError):
            os.killpg(self.process.pid, 9)
        self.process.wait()


class WebKit:
    """MiniBrowser on server (an xview.XServer of SCREEN's size), for pages opened in its window
    one after another (open); send(op, fields) answers as driver.cjs does for the page open last."""

    def __init__(self, server, profile, closing_rule, no_webgl=False):
        self.server = server
        self.profile = profile
        self.closing_rule = closing_rule
        self.opened = 0
        env = dict(server.env, NO_AT_BRIDGE="1", GTK_A11Y="none",
                   XDG_CONFIG_HOME=os.path.join(profile, "config"),
                   XDG_CACHE_HOME=os.path.join(profile, "cache"),
                   XDG_DATA_HOME=os.path.join(profile, "data"))
        # MiniBrowser's toolbar holds its window to 447 pixels at the least; without the padding
        # of its buttons and address entry, to 290, below the narrowest phone the tests take. The
        # page is WebKit's own drawing, which GTK's theme does not reach.
        os.makedirs(os.path.join(profile, "config", "gtk-3.0"))
        with open(os.path.join(profile, "config", "gtk-3.0", "gtk.css"), "w") as css:
            css.write("button, entry { min-width: 0; min-height: 0; padding: 0; margin: 0;"
                      " border-width: 0; }\n")
        self._log = open(os.path.join(profile, "webdriver.log"), "w")
        self.driver = WebDriver(env, self._log)
        try:
            args = ["--automation", f"--enable-webgl={'false' if no_webgl else 'true'}"]
            self.driver.start({"webkitgtk:browserOptions": {"binary": MINIBROWSER, "args": args}})
            self.driver("POST", "/timeouts", {"script": 120_000, "pageLoad": 120_000})
        except BaseException:
            self.close()
            raise

    def running(self):
        return self.driver.process.poll() is None

    def open(self, url, scripts, viewport=None, requested=None):
        """The page at url loaded anew. scripts, INSTRUMENT first, must be in the page before
        its own: a page of browser.served() has them from the address it is opened by, a
        file:// page is opened from a copy that has them. requested() gives what the page's
        server was asked for, as the op of that name answers (WebDriver keeps no log of the
        network)."""
        self.requested = requested or list
        self.lines = []
        self.closed = 0
        self.held = set()
        self.pointer = None
        self.fingers = {}
        self.opened += 1
        width, height = (int(n) for n in (viewport or VIEWPORT).split("x"))
        if self.opened == 1:
            # Later pages find the window where the first left it, and size it from there.
            self.driver("POST", "/window/rect", {"x": WINDOW_X, "y": WINDOW_Y, "width": width,
                                                 "height": height})
        if url.startswith("file://"):
            folder, page = os.path.split(url[len("file://"):])
            url = "file://" + staged_copy(folder, page, scripts,
                                          os.path.join(self.profile, f"page-{self.opened}"))
        self.driver("POST", "/url", {"url": url})
        self.viewport = self._size_viewport(width, height)
        if not self.driver.script(f"return !!document.getElementById('{INSTRUMENT_ID}')"):
            raise WebDriverError("the page was loaded without the test's script")
        # A tooltip the page before left up goes once the pointer has left the window.
        deadline = time.monotonic() + INPUT_TIMEOUT
        while True:
            window = self.server.run("xdotool", "search", "--onlyvisible", "--name", ".").split()
            if len(window) == 1:
                break
            if time.monotonic() > deadline:
                raise WebDriverError(f"{len(window)} windows on the browser's X server, not 1")
            time.sleep(0.05)
        # No window manager runs, so nothing gives the window the keyboard but this.
        self.server.run("xdotool", "windowfocus", "--sync", window[0])
        self.viewport_origin = self._viewport_origin()
        self._locate()

    def op_close_page(self):
        # The pointer off the window, as it is before a page's first move (no tooltip of the
        # page's stays up over the next), and nothing of the page goes on running, its timers
        # and its drawing, once it is left.
        self._xdotool("mousemove", 0, 0)
        self.driver("POST", "/url", {"url": "about:blank"})
        return {}

    def _size_viewport(self, width, height):
        """Makes the window as large as the viewport asked for and the toolbar need."""
        deadline = time.monotonic() + INPUT_TIMEOUT
        while True:
            inner = self._settled_viewport(deadline)
            if inner == [width, height]:
                return inner
            if time.monotonic() > deadline:
                raise WebDriverError(f"the viewport is {inner}, not the {width} x {height} asked "
                                     "for")
            rect = self.driver("GET", "/window/rect")
            self.driver("POST", "/window/rect", {"width": rect["width"] + width - inner[0],
                                                 "height": rect["height"] + height - inner[1]})

    def _settled_viewport(self, deadline):
        # The window takes a new size in its own time: the viewport once it stays as it is.
        last = None
        while True:
            inner = self.driver.script("return [innerWidth, innerHeight]")
            if inner == last or time.monotonic() > deadline:
                return inner
            last = inner
            time.sleep(0.1)

    def _viewport_origin(self):
        """Where the viewport's corner is on the screen: the pointer moved to the window's lower
        left, and where the page saw it."""
        rect = self.driver("GET", "/window/rect")
        spot = (rect["x"] + 8, rect["y"] + rect["height"] - 8)
        self.driver.script("window.orvantaSeen = null; addEventListener('mousemove', (e) => {"
                           " orvantaSeen = [e.clientX, e.clientY]; }, {once: true, capture: true})")
        self._xdotool("mousemove", *spot)
        deadline = time.monotonic() + INPUT_TIMEOUT
        while True:
            seen = self.driver.script("return orvantaSeen")
            if seen:
                break
            if time.monotonic() > deadline:
                raise WebDriverError("the page saw no move of the X pointer")
            time.sleep(0.01)
        # Then off the window: WebKit sends a page a move of its own where the pointer rests in
        # it when what lies under the pointer changes.
        self._xdotool("mousemove", 0, 0)
        self.pointer = (0, 0)
        return (spot[0] - seen[0], spot[1] - seen[1])

    def close(self):
        self.driver.close()
        self._log.close()

    # --- X input, each awaited in the page ---

    def _xdotool(self, *args):
        self.server.run("xdotool", *(str(a) for a in args))

    def _counts(self):
        return self.driver.script("return Object.assign({}, orvantaWebDriver.input)")

    def _x_input(self, awaited, *args):
        """Sends X input and waits until the page has had one more event of the awaited type
        (none: nothing can be awaited, as for a move that leaves the pointer where it was)."""
        before = self._counts()[awaited] if awaited else 0
        self._xdotool(*args)
        if awaited and self._wait_above(awaited, before, INPUT_TIMEOUT) <= before:
            raise WebDriverError(f"the page got no {awaited} for xdotool {args}")

    def _wait_above(self, what, above, seconds):
        return self.driver.async_script(WAIT_ABOVE, what, above, round(seconds * 1000))

    def _screen(self, x, y):
        return (round(self.viewport_origin[0] + self.origin[0] + x),
                round(self.viewport_origin[1] + self.origin[1] + y))

    def _move(self, x, y):
        target = self._screen(x, y)
        # The page sees a move into its viewport, or anywhere while a button is held (the window
        # keeps the pointer then); elsewhere, or where the pointer is already, nothing to await.
        inside = (0 <= target[0] - self.viewport_origin[0] < self.viewport[0] and
                  0 <= target[1] - self.viewport_origin[1] < self.viewport[1])
        awaited = "mousemove" if target != self.pointer and (inside or self.held) else None
        self._x_input(awaited, "mousemove", *target)
        self.pointer = target

    # --- the commands of driver.cjs ---

    def send(self, op, fields):
        return getattr(self, "op_" + op)(**fields)

    def op_key(self, key, modifiers=()):
        value = KEYS.get(key, key)
        if len(value) != 1:
            raise WebDriverError(f"no WebDriver key for {key!r}")
        held = [KEYS[modifier] for modifier in modifiers]
        actions = ([{"type": "keyDown", "value": m} for m in held] +
                   [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}] +
                   [{"type": "keyUp", "value": m} for m in reversed(held)])
        self.driver("POST", "/actions", {"actions": [{"type": "key", "id": "keyboard",
                                                      "actions": actions}]})
        return {}

    def op_move(self, x, y):
        self._move(x, y)
        return {}

    def op_down(self, button):
        self._x_input("mousedown", "mousedown", button)
        self.held.add(button)
        return {}

    def op_up(self, button):
        self._x_input("mouseup", "mouseup", button)
        self.held.discard(button)
        return {}

    def op_wheel(self, deltaY):
        # Over the canvas, which keeps the wheel for the viewer; X's button 5 turns it toward
        # the user, 4 away.
        self._move(400, 300)
        self._x_input("wheel", "click", "5" if deltaY > 0 else "4")
        return {}

    def op_click(self, x, y):
        self._move(x, y)
        self._x_input("mouseup", "click", "1")
        return {}

    def _element(self, selector):
        """The element as WebDriver refers to it: an object of its one key and the element's id."""
        return self.driver("POST", "/element", {"using": "css selector", "value": selector})

    def op_click_element(self, selector):
        element, = self._element(selector).values()
        self.driver("POST", f"/element/{element}/click", {})
        return {}

    def op_tap_element(self, selector):
        # WebKitGTK makes a touch action of WebDriver's a mouse click: the tap a page without
        # touch handlers of its own gets.
        self.driver("POST", "/actions", {"actions": [{
            "type": "pointer", "id": "finger", "parameters": {"pointerType": "touch"},
            "actions": [{"type": "pointerMove", "x": 0, "y": 0, "origin": self._element(selector)},
                        {"type": "pointerDown", "button": 0},
                        {"type": "pointerUp", "button": 0}]}]})
        return {}

    def _touch(self, kind, finger, x, y):
        self.driver.script(TOUCH, kind, finger, x, y, self.origin)

    def op_touch_start(self, x, y):
        finger = len(self.fingers)
        self.fingers[finger] = (x, y)
        self._touch("touchstart", finger, x, y)
        return {"touch": finger}

    def op_touch_move(self, touch, x, y):
        self.fingers[touch] = (x, y)
        self._touch("touchmove", touch, x, y)
        return {}

    def op_touch_end(self, touch):
        self._touch("touchend", touch, *self.fingers[touch])
        return {}

    def op_touch_cancel(self):
        self.driver.script(CANCEL)
        return {}

    def _locate(self):
        self.origin = self.driver.script(
            "const r = document.getElementById('canvas').getBoundingClientRect();"
            "return [r.left, r.top];")

    def op_scroll(self, x, y):
        where = self.driver.script("window.scrollTo(arguments[0], arguments[1]);"
                                   " return [scrollX, scrollY];", x, y)
        self._locate()
        return {"value": where}

    def op_resize(self, width, height):
        # The window grows or shrinks from its corner, so the viewport's corner stays.
        self.viewport = self._size_viewport(width, height)
        self._locate()
        return {}

    def op_requested(self):
        return {"requested": self.requested()}

    def _fetch_lines(self):
        new = self.driver.script(
            "return window.Module && Module.reportLines ? Module.reportLines().slice(arguments[0])"
            " : []", len(self.lines))
        self.lines += new
        self.closed += new.count(self.closing_rule)

    def op_wait(self, frames, timeout):
        deadline = time.monotonic() + timeout
        logged = self._logged()
        self._fetch_lines()
        while self.closed < frames:
            left = deadline - time.monotonic()
            if left <= 0:
                break
            # Within the script timeout WebDriver gives a script.
            logged = self._wait_above("logged", logged, min(left, 60.0))
            self._fetch_lines()
        return {"reached": self.closed >= frames, "frames": self.closed}

    def _logged(self):
        return self.driver.script("return orvantaWebDriver.logged")

    def op_lines(self, since=0):
        self._fetch_lines()
        return {"lines": self.lines[since or 0:]}

    def op_problems(self):
        # With what the browser timed the page fetching from elsewhere than 127.0.0.1 or its
        # own folder.
        return {"problems": self.driver.script(r"""
          const here = /^(file:|http:\/\/127\.0\.0\.1[:\/]|blob:|data:)/;
          const elsewhere = performance.getEntries().map((e) => e.name)
            .filter((name) => /^[a-z]+:/.test(name) && !here.test(name))
            .map((name) => `fetched from elsewhere: ${name}`);
          return [...new Set(orvantaWebDriver.problems.concat(elsewhere))];
        """)}

    def op_warnings(self):
        return {"warnings": self.driver.script("return orvantaWebDriver.warnings")}

    def op_errors(self):
        return {"errors": self.driver.script("return orvantaWebDriver.errors")}

    def op_screenshot(self, file):
        data = self.driver.script(
            "return document.getElementById('canvas').toDataURL('image/png')")
        with open(file, "wb") as f:
            f.write(base64.b64decode(data.split(",", 1)[1]))
        return {}

    def op_page_screenshot(self, file):
        # The viewport, as WebDriver shows it (WebKit's WebDriver has no whole page).
        with open(file, "wb") as f:
            f.write(base64.b64decode(self.driver("GET", "/screenshot")))
        return {}

    def op_evaluate(self, expression):
        answer = self.driver.async_script(EVALUATE, expression)
        if "error" in answer:
            raise WebDriverError("evaluate: " + answer["error"])
        return answer

    def _read_pixel(self):
        # Reading a pixel waits until WebGL has drawn everything before it.
        self.driver.script("""const canvas = document.getElementById("canvas");
          const gl = canvas.getContext("webgl2") || canvas.getContext("webgl");
          gl.readPixels(400, 300, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));""")

    def op_timed_frame(self, expression):
        self._read_pixel()
        start = time.monotonic()
        self.op_evaluate(expression)
        self._read_pixel()
        return {"seconds": time.monotonic() - start}

    def op_timed_key(self, key):
        self._read_pixel()
        target = self.op_wait(0, 0)["frames"] + 1
        start = time.monotonic()
        self.op_key(key)
        self.op_wait(target, 600)
        written = time.monotonic()
        self._read_pixel()
        return {"seconds": time.monotonic() - start, "written": written - start}


def available():
    """Why WebKit cannot run here, or None."""
    if not shutil.which("WebKitWebDriver"):
        return "no WebKitWebDriver on PATH (Debian package webkit2gtk-driver)"
    if not os.path.exists(MINIBROWSER):
        return f"no MiniBrowser at {MINIBROWSER} (Debian package libwebkit2gtk-4.1-0)"
    return None
