"""The one helper every end-to-end test uses: a virtual X server, the real viewer in it, real
input events through XTest (xdotool), the console report frame by frame, and the window's pixels.
"""

import contextlib
import ctypes
import ctypes.util
import functools
import math
import argparse
import os
import platform
import re
import signal
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from vocabulary import CLOSING_RULE, HEIGHT, WIDTH, Image

WINDOW_X, WINDOW_Y = 100, 150
SCREEN_WIDTH, SCREEN_HEIGHT = 1280, 1024  # the virtual X server's screen
# A pointer move that leaves the pointer where it was (X clamps a target off the screen to its
# edge) makes no WM_MOUSEMOVE on Windows, so no frame, where X reports it and the viewer draws
# one.
WINDOWS = os.environ.get("ORVANTA_PLATFORM") == "windows"
# The architecture the binary is built for. A build for another one than the machine's runs under
# its emulator (qemu-user for arm64), some 25 times slower.
ARCHITECTURE = os.environ.get("ORVANTA_ARCHITECTURE") or platform.machine()
EMULATED = ARCHITECTURE != platform.machine()
RESET_EYE = (-1.6, 5.0, 2.0)  # the camera's eye at start-up
# xdotool's arguments for keys pressed and released at once, and for a turn of the wheel.
KEY_ARGS = ["key", "--delay", "0"]
WHEEL_TURN = ["mousedown", "5", "mouseup", "5"]
SANITIZER_REPORT = "Sanitizer"


@functools.cache
def frame_extents():
    """(left, top): where the client area lies inside the window's frame, (0, 0) on X. On Windows
    GLUT places the frame, and Wine maps only the client area as an X window, inside the sizing
    border (SM_CXFRAME: BorderWidth + 3) and below the caption (SM_CYCAPTION: CaptionHeight + 1).
    Both are read from the build's Wine prefix, where wineboot writes its theme's metrics: Wine
    8's caption is 18 high, Wine 10's 25."""
    if not WINDOWS:
        return 0, 0
    metrics, section = {}, None
    with open(os.path.join(_template_prefix(), "user.reg"),
              encoding="utf-8", errors="replace") as registry:
        for line in registry:
            if line.startswith("["):
                section = line[1:line.index("]")]
            elif section == r"Control Panel\\Desktop\\WindowMetrics":
                found = re.match(r'"(BorderWidth|CaptionHeight)"="(\d+)"$', line.strip())
                if found:
                    metrics[found[1]] = int(found[2])
    # A metric in twips (a negative value) or missing is not what this reads: say so.
    assert len(metrics) == 2, f"no BorderWidth and CaptionHeight in pixels in user.reg: {metrics}"
    left = metrics["BorderWidth"] + 3
    return left, left + metrics["CaptionHeight"] + 1


def command(*args, binary=None):
    """The command line that starts the viewer binary with args: through ORVANTA_LAUNCHER (the
    path of Wine's launcher for a Windows build, of qemu's for arm64) when that is set. The
    launcher is one program, never split, so that a path with blanks in it stays whole."""
    launcher = os.environ.get("ORVANTA_LAUNCHER", "")
    return [*([launcher] if launcher else []), binary or os.environ["ORVANTA_BINARY"], *args]


def _headless():
    return {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}


def run_once(*args, binary=None, env=None, text=True, timeout=60, prefix=None):
    """Runs the viewer binary once, to its end, with no display (unless env gives one) and, for
    a Windows build, a Wine prefix of its own, or prefix from headless_wine_prefix(); returns the
    finished process."""
    kept = prefix is not None
    with contextlib.ExitStack() as stack:
        prefix = prefix if kept else stack.enter_context(private_wine_prefix())
        with subprocess.Popen(command(*args, binary=binary),
                              env=dict(_headless(), **prefix, **(env or {})),
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=text) as process:
            if prefix and not kept:
                threading.Thread(target=lambda: (process.wait(), stop_wine(prefix)),
                                 daemon=True).start()
            try:
                out, err = process.communicate(timeout=timeout)
            except subprocess.TimeoutExpired:
                process.kill()
                stop_wine(prefix)  # the launcher's end is not Wine's
                process.communicate()
                raise
        return subprocess.CompletedProcess(process.args, process.returncode, out, err)


def stop_wine(prefix):
    """Ends what Wine still runs in a run's prefix (prefix as private_wine_prefix gives it) once
    the program is gone: its services and desktop linger some 2 s, holding the program's output
    streams open until they go. Nothing for a Linux build."""
    if prefix:
        subprocess.run(["wineserver", "-k"],
                       env=dict(os.environ, WINEPREFIX=prefix["ORVANTA_WINEPREFIX"]),
                       capture_output=True, check=False)


def _link_prefix(template, run):
    """A copy of a Wine prefix that hard-links its files, but for the registry's, which it copies:
    wineserver writes a file that has more than one link in place, so a shared registry file
    would be cut short under the other prefixes' readers while it is saved."""
    for folder, folders, files in os.walk(template):
        target = os.path.join(run, os.path.relpath(folder, template))
        os.makedirs(target, exist_ok=True)
        for name in folders + files:
            source = os.path.join(folder, name)
            if os.path.islink(source):
                os.symlink(os.readlink(source), os.path.join(target, name))
            elif name.endswith(".reg"):
                shutil.copy2(source, os.path.join(target, name))
            elif name in files:
                os.link(source, os.path.join(target, name))


def _template_prefix():
    """The build's Wine prefix, once wineboot has made it."""
    template = os.environ["ORVANTA_WINEPREFIX"]
    if not os.path.exists(os.path.join(template, ".orvanta-ready")):
        raise AssertionError(f"no Wine prefix at {template}: the wine.prefix test makes it")
    return template


@contextlib.contextmanager
def private_wine_prefix():
    """For a Windows build: environment that gives one run of the viewer a Wine prefix of its
    own, hard-linked from the build's prefix (made once by wineboot) but for its registry, so
    that no wineserver, Wine desktop or registry file is shared between runs on different X
    servers. Empty for a Linux build."""
    if not WINDOWS:
        yield {}
        return
    template = _template_prefix()
    run = tempfile.mkdtemp(prefix="wine-run-", dir=os.path.dirname(template))
    try:
        _link_prefix(template, run)
        yield {"ORVANTA_WINEPREFIX": run}
    finally:
        stop_wine({"ORVANTA_WINEPREFIX": run})
        shutil.rmtree(run, ignore_errors=True)


@contextlib.contextmanager
def headless_wine_prefix():
    """For a Windows build: a private prefix, as private_wine_prefix gives, for runs of run_once
    one after the other with no display. Its wineserver is kept up and Wine's own services are
    started once, before the runs and with none of their streams, so that each run starts only
    the program. Empty for a Linux build."""
    with private_wine_prefix() as prefix:
        if prefix:
            env = dict(_headless(), **prefix, WINEPREFIX=prefix["ORVANTA_WINEPREFIX"])
            subprocess.run(["wineserver", "-p"], env=env, check=True, timeout=60,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            subprocess.run([os.environ["ORVANTA_LAUNCHER"], "cmd", "/c", "exit"], env=env,
                           check=True, timeout=60, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        yield prefix


class Pointer:
    """The pointer moved and its buttons pressed from one X connection kept open, by the requests
    xdotool's mousemove and mousedown/mouseup make (XWarpPointer to the root window, XTest's
    button events), each flushed at once: for the events sent one at a time and waited for,
    without a process started for each."""

    def __init__(self, display):
        self._x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self._xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self._x11.XOpenDisplay.restype = ctypes.c_void_p
        self._x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self._x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self._x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self._x11.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong] + [
            ctypes.c_int] * 2 + [ctypes.c_uint] * 2 + [ctypes.c_int] * 2
        self._x11.XFlush.argtypes = [ctypes.c_void_p]
        self._x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                    ctypes.c_ulong]
        self._display = self._x11.XOpenDisplay(display.encode())
        if not self._display:
            raise RuntimeError(f"cannot open the display {display}")
        self._root = self._x11.XDefaultRootWindow(self._display)

    def move(self, x, y):
        """To (x, y) on the screen."""
        self._x11.XWarpPointer(self._display, 0, self._root, 0, 0, 0, 0, x, y)
        self._x11.XFlush(self._display)

    def button(self, button, press):
        self._xtst.XTestFakeButtonEvent(self._display, button, 1 if press else 0, 0)
        self._x11.XFlush(self._display)

    def close(self):
        self._x11.XCloseDisplay(self._display)


class XServer:
    """Xvfb on a free display, with software GL; stopped on exit."""

    def __init__(self, width=SCREEN_WIDTH, height=SCREEN_HEIGHT):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as reader:
            number = reader.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        self.env = dict(os.environ, DISPLAY=self.display, LIBGL_ALWAYS_SOFTWARE="1")
        self._pointer = None

    def pointer(self):
        """The server's Pointer, opened at its first use."""
        if self._pointer is None:
            self._pointer = Pointer(self.display)
        return self._pointer

    def run(self, *args, check=True):
        return subprocess.run(list(args), env=self.env, check=check, capture_output=True,
                              text=True, timeout=60).stdout

    def mesa_version(self):
        """The version of the Mesa that draws in this server, as glxinfo reports it with the
        viewer's environment ("25.0.7"); Wine's opengl32 draws through the same one. An arm64
        build's is its own architecture's Mesa, which multiarch holds at the same version."""
        out = self.run("glxinfo", "-B")
        found = re.search(r"^OpenGL version string: .*\bMesa (\d+\.\d+\.\d+)", out, re.MULTILINE)
        assert found, f"no Mesa in glxinfo's report:\n{out}"
        return found[1]

    def close(self):
        if self._pointer is not None:
            self._pointer.close()
        self.process.terminate()
        self.process.wait(timeout=10)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Viewer:
    """The real binary in the X server, its report collected line by line as it comes."""

    def __init__(self, server, binary, args=(), echo=False, env=None):
        self.server = server
        self.echo = echo
        self.lines = []
        self.stderr = []
        # The report's frames, each closed by its rule, kept as the lines come so that no wait
        # splits the whole report again.
        self._closed = []
        self._open = []
        self._changed = threading.Condition()
        self._readers = []
        # Whatever fails from here on, the viewer and its Wine prefix do not outlive it.
        self._cleanup = contextlib.ExitStack()
        try:
            self._start(binary, args, env)
        except BaseException:
            self._cleanup.close()
            raise

    def _start(self, binary, args, env):
        server = self.server
        self._prefix = self._cleanup.enter_context(private_wine_prefix())
        self._skipped = 0
        self._hidden = set()  # raw indexes of the frames of GLUT for Windows' release motions
        self.process = subprocess.Popen(command(*args, binary=binary),
                                        env=dict(server.env, **self._prefix, **(env or {})),
                                        stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self._cleanup.callback(self._stop)
        self._readers = [threading.Thread(target=self._read, args=(self.process.stdout, self.lines),
                                          daemon=True),
                         threading.Thread(target=self._read, args=(self.process.stderr,
                                                                   self.stderr), daemon=True)]
        for reader in self._readers:
            reader.start()
        # The window is painted, so its first frame written, once it is shown: it is looked up
        # then, not polled for by xdotool's --sync, which looks twice a second. (--sync stays for
        # a frame that would come before the window is viewable.)
        try:
            self.wait_frames(1, timeout=60.0)
            self.window = server.run("xdotool", "search", "--sync", "--onlyvisible", "--name",
                                     "^Quiltrane Vantorel").split()[0]
        except (AssertionError, subprocess.TimeoutExpired):
            raise AssertionError(f"no window after 60 s; the viewer's exit status "
                                 f"{self.process.poll()}, its stderr: {self.stderr[-10:]}") from None
        _, where = self.geometry()
        self.origin = (where["Absolute upper-left X"], where["Absolute upper-left Y"])
        # No window manager runs, so nothing gives the window the focus but this.
        server.run("xdotool", "windowfocus", "--sync", self.window)
        # GLUT paints the new window once or twice, as its expose and configure events come;
        # once it is quiet, the last of those frames counts as the first.
        while True:
            painted = self._closed_frames()
            time.sleep(0.5)
            if self._closed_frames() == painted:
                break
        self._skipped = painted - 1

    def _read(self, stream, into):
        for line in stream:
            if self.echo:
                print(line, end="", file=sys.stdout if into is self.lines else sys.stderr,
                      flush=True)
            line = line.rstrip("\n")
            with self._changed:
                into.append(line)
                if into is self.lines:
                    self._open.append(line)
                    if line == CLOSING_RULE:
                        self._closed.append(self._open)
                        self._open = []
                self._changed.notify_all()
        with self._changed:
            self._changed.notify_all()

    def _closed_frames(self):
        with self._changed:
            return len(self._closed)

    def frame_count(self):
        """Frames written since start-up, the start-up frame being the first."""
        return self._closed_frames() - self._skipped - len(self._hidden)

    def wait_frames(self, count, timeout=30.0):
        """Waits until count complete frames have been written; returns them."""
        deadline = time.monotonic() + timeout
        with self._changed:
            while self.frame_count() < count:
                left = deadline - time.monotonic()
                if left <= 0 or self.process.poll() is not None and not self._readers[0].is_alive():
                    raise AssertionError(
                        f"waited for {count} frames, got {self.frame_count()}; "
                        f"stderr: {self.stderr[-5:]}")
                self._changed.wait(min(left, 0.5))
        return self.frames()

    def settle(self, count, quiet=0.3):
        """Waits for count frames, then makes sure no further frame follows."""
        frames = self.wait_frames(count)
        time.sleep(quiet)
        extra = self.frame_count() - count
        assert extra == 0, f"{extra} frames more than the {count} expected"
        return frames

    def frames(self):
        """The report split into frames, each the list of its lines through the closing rule."""
        with self._changed:
            frames = list(self._closed)
        shown = [list(frame) for n, frame in enumerate(frames) if n not in self._hidden]
        return shown[self._skipped:]

    def last_frame(self):
        return self.frames()[-1]

    def xdotool(self, *args):
        self.server.run("xdotool", *args)

    def key(self, *names):
        """Presses and releases each key through XTest, to the focused window."""
        self.xdotool(*KEY_ARGS, *names)

    def drag(self, button, points):
        """Presses button at the first point (window coordinates), moves through the rest and
        releases. Returns the number of motion events sent."""
        if WINDOWS and button <= 3:
            # Windows keeps only the latest pointer move in a queue: each move waits for its
            # frame before the next is sent, so none are merged.
            screen = self.to_screen(points)
            pointer = self.server.pointer()
            pointer.move(*screen[0])
            pointer.button(button, True)
            for x, y in screen[1:]:
                count = self.frame_count()
                pointer.move(x, y)
                self.wait_frames(count + 1)
            self._release_on_windows(button)
            return len(points) - 1
        self.xdotool(*self.drag_args(button, points))
        # A wheel button turns on Windows, it is never held: moving after it is plain pointer
        # motion, which the viewer does not follow.
        return 0 if WINDOWS else len(points) - 1

    def wheel(self):
        """One turn of the wheel toward the user: X's button 5 pressed and released, which the
        viewer's mouse handler takes and draws no frame for."""
        self.xdotool(*WHEEL_TURN)

    # X keeps every event of one xdotool call; Windows keeps only the latest pointer move.
    keeps_every_event = not WINDOWS

    def send_all(self, events):
        """Sends a list of the player's events in one xdotool call."""
        args = []
        for event in events:
            if event[0] == "key":
                args += [*KEY_ARGS, event[1]]
            elif event[0] == "drag":
                args += self.drag_args(event[1], event[2])
            else:
                args += WHEEL_TURN
        self.xdotool(*args)

    def to_screen(self, points):
        """Window coordinates as the screen's, where XTest sends the pointer."""
        return [(self.origin[0] + x, self.origin[1] + y) for x, y in points]

    def drag_args(self, button, points):
        """The xdotool arguments of a whole drag sent at once: press at the first point (window
        coordinates), move through the rest, release."""
        screen = self.to_screen(points)
        args = ["mousemove", str(screen[0][0]), str(screen[0][1]), "mousedown", str(button)]
        for x, y in screen[1:]:
            args += ["mousemove", str(x), str(y)]
        return args + ["mouseup", str(button)]

    def _release_on_windows(self, button):
        """Releases a button. At a release GLUT for Windows reports one more motion, at the
        release point (its capture of the pointer ends), and the viewer draws a frame for it; a
        frame that must change nothing. It is checked and then left out of the frames handed to
        the tests, so the same tests hold on both platforms."""
        count = self.frame_count()
        self.server.pointer().button(button, False)
        self.wait_frames(count + 1)  # the release motion's
        with self._changed:
            frames = list(self._closed)
        release, previous = frames[-1], frames[-2]
        # rotate(0, 0) may move the eye by a rounding step; all else stays as it was.
        assert [l for l in release if not l.startswith("Eye")] == [
            l for l in previous if not l.startswith("Eye")], (previous, release)
        self._hidden.add(len(frames) - 1)

    def geometry(self):
        out = self.server.run("xwininfo", "-id", self.window)
        values = {}
        for line in out.splitlines():
            line = line.strip()
            for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
                if line.startswith(key + ":"):
                    values[key] = int(line.split(":")[1])
        title = self.server.run("xdotool", "getwindowname", self.window).strip()
        return title, values

    def save_picture(self, path):
        subprocess.run(["import", "-window", self.window, path], env=self.server.env, check=True,
                       timeout=60)

    def screenshot(self):
        return Image(subprocess.run(["import", "-window", self.window, "-depth", "8", "ppm:-"],
                                    env=self.server.env, check=True, capture_output=True,
                                    timeout=60).stdout)

    def _stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        stop_wine(self._prefix)
        for reader in self._readers:
            reader.join(timeout=5)
        self.process.stdout.close()
        self.process.stderr.close()

    def close(self):
        self._cleanup.close()
        report = [line for line in self.stderr if SANITIZER_REPORT in line or "runtime error" in line]
        assert not report, "sanitizer report:\n" + "\n".join(self.stderr[-40:])

    def resident_kib(self):
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise AssertionError("no VmRSS for the viewer")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


# --- Where a point lands on the window: the program's own matrices, through GLU's gluProject. ---

def _perspective(fovy, aspect, near, far):
    f = 1.0 / math.tan(math.radians(fovy) / 2.0)
    m = [0.0] * 16  # column-major, as GL keeps it
    m[0] = f / aspect
    m[5] = f
    m[10] = (far + near) / (near - far)
    m[11] = -1.0
    m[14] = 2.0 * far * near / (near - far)
    return m


def _look_at(eye, center, up):
    fwd = [c - e for c, e in zip(center, eye)]
    norm = math.sqrt(sum(v * v for v in fwd))
    fwd = [v / norm for v in fwd]
    side = [fwd[1] * up[2] - fwd[2] * up[1], fwd[2] * up[0] - fwd[0] * up[2],
            fwd[0] * up[1] - fwd[1] * up[0]]
    norm = math.sqrt(sum(v * v for v in side))
    side = [v / norm for v in side]
    upv = [side[1] * fwd[2] - side[2] * fwd[1], side[2] * fwd[0] - side[0] * fwd[2],
           side[0] * fwd[1] - side[1] * fwd[0]]
    m = [0.0] * 16
    for i in range(3):
        m[4 * i + 0] = side[i]
        m[4 * i + 1] = upv[i]
        m[4 * i + 2] = -fwd[i]
    m[15] = 1.0
    m[12] = -sum(s * e for s, e in zip(side, eye))
    m[13] = -sum(u * e for u, e in zip(upv, eye))
    m[14] = sum(f * e for f, e in zip(fwd, eye))
    return m


_glu = ctypes.CDLL(ctypes.util.find_library("GLU") or "libGLU.so.1")
_glu.gluProject.restype = ctypes.c_int
_glu.gluProject.argtypes = [ctypes.c_double] * 3 + [ctypes.POINTER(ctypes.c_double)] * 2 + [
    ctypes.POINTER(ctypes.c_int)] + [ctypes.POINTER(ctypes.c_double)] * 3


def project(point, eye, center=(0.0, 0.0, 0.0), up=(0.0, 1.0, 0.0)):
    """Window pixel (x from the left, y from the top) where point lands for the given camera."""
    model = (ctypes.c_double * 16)(*_look_at(eye, center, up))
    proj = (ctypes.c_double * 16)(*_perspective(50.0, 800.0 / 600.0, 0.3, 300.0))
    view = (ctypes.c_int * 4)(0, 0, WIDTH, HEIGHT)
    wx, wy, wz = ctypes.c_double(), ctypes.c_double(), ctypes.c_double()
    ok = _glu.gluProject(point[0], point[1], point[2], model, proj, view, ctypes.byref(wx),
                         ctypes.byref(wy), ctypes.byref(wz))
    assert ok == 1
    return wx.value, HEIGHT - wy.value


@contextlib.contextmanager
def viewer(binary=None, args=(), env=None, server=None):
    """The viewer started and focused in server, or in an X server of its own."""
    with contextlib.ExitStack() as stack:
        server = server or stack.enter_context(XServer())
        yield stack.enter_context(Viewer(server, binary, args, env=env))


def main():
    """For the scripts: `run -- COMMAND...` runs a command inside a fresh virtual X server;
    `view [--picture PNG] [--first-frame-only] BINARY [GLUT ARGS]` starts the viewer in one,
    passes its report through and saves a picture of its first frame."""
    parser = argparse.ArgumentParser(description=main.__doc__)
    sub = parser.add_subparsers(dest="command", required=True)
    run = sub.add_parser("run")
    run.add_argument("argv", nargs=argparse.REMAINDER)
    view = sub.add_parser("view")
    view.add_argument("--picture")
    view.add_argument("--first-frame-only", action="store_true")
    view.add_argument("binary")
    view.add_argument("args", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    # A plain kill still stops the X server on the way out.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))

    with XServer() as server:
        print(f"xsession: started a virtual X server on {server.display}", file=sys.stderr)
        if options.command == "run":
            argv = options.argv[1:] if options.argv[:1] == ["--"] else options.argv
            return subprocess.run(argv, env=server.env, check=False).returncode
        args = options.args[1:] if options.args[:1] == ["--"] else options.args
        with Viewer(server, options.binary, args, echo=True) as running:
            if options.picture:
                running.save_picture(options.picture)
                print(f"xsession: saved a picture of the first frame to {options.picture}",
                      file=sys.stderr)
            if options.first_frame_only:
                return 0
            print("xsession: the viewer runs in the virtual X server; press Ctrl-C to stop it",
                  file=sys.stderr)
            try:
                return running.process.wait()
            except KeyboardInterrupt:
                return 0


if __name__ == "__main__":
    sys.exit(main())
