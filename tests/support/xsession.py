"""The driver every end-to-end test uses: the real viewer in a virtual X server (xview's), real
input events through XTest (xdotool), the console report frame by frame, and the window's pixels
once its frame is on the screen.
"""

import contextlib
import ctypes
import ctypes.util
import os
import platform
import re
import signal
import subprocess
import threading
import time

from vocabulary import CLOSING_RULE, HEIGHT, TITLE_PREFIX, WIDTH, Image
from wine_prefix import WINDOWS, headless_environment, private_wine_prefix, stop_wine
from xview import XServer, viewer_command

WINDOW_X, WINDOW_Y = 100, 150
# A pointer move that leaves the pointer where it was (X clamps a target off the screen to its
# edge) makes no WM_MOUSEMOVE on Windows, so no frame, where X reports it and the viewer draws
# one.
# The architecture the binary is built for. A build for another one than the machine's runs under
# its emulator (qemu-user for arm64), some 25 times slower.
ARCHITECTURE = os.environ.get("ORVANTA_ARCHITECTURE") or platform.machine()
EMULATED = ARCHITECTURE != platform.machine()
# xdotool's arguments for keys pressed and released at once, and for a turn of the wheel.
KEY_ARGS = ["key", "--delay", "0"]
WHEEL_TURN = ["mousedown", "5", "mouseup", "5"]
SANITIZER_REPORT = "Sanitizer"


def command(*args, binary=None):
    """The command line that starts the viewer binary (ORVANTA_BINARY's unless given) with args,
    through ORVANTA_LAUNCHER (Wine's launcher for a Windows build, qemu's for arm64)."""
    return viewer_command(binary or os.environ["ORVANTA_BINARY"], args)


def run_once(*args, binary=None, env=None, text=True, timeout=60, prefix=None):
    """Runs the viewer binary once, to its end, with no display (unless env gives one) and, for
    a Windows build, a Wine prefix of its own, or prefix from headless_wine_prefix(); returns the
    finished process."""
    kept = prefix is not None
    with contextlib.ExitStack() as stack:
        prefix = prefix if kept else stack.enter_context(private_wine_prefix())
        with subprocess.Popen(command(*args, binary=binary),
                              env=dict(headless_environment(), **prefix, **(env or {})),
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


class Viewer:
    """The real binary in the X server, its report collected line by line as it comes."""

    def __init__(self, server, binary, args=(), env=None):
        self.server = server
        self.lines = []
        self.stderr = []
        # The report's frames, each closed by its rule, kept as the lines come so that no wait
        # splits the whole report again.
        self._closed = []
        self._open = []
        self._changed = threading.Condition()
        self._readers = []
        self._pointer = None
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
                                     "^" + re.escape(TITLE_PREFIX)).split()[0]
        except (AssertionError, subprocess.TimeoutExpired):
            raise AssertionError(f"no window after 60 s; the viewer's exit status "
                                 f"{self.process.poll()}, its stderr: {self.stderr[-10:]}") from None
        _, where = self.geometry()
        self.origin = (where["Absolute upper-left X"], where["Absolute upper-left Y"])
        # The window found is the client area, on Windows as on X: Wine maps only that.
        self._client_area = (*self.origin, WIDTH, HEIGHT)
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
            pointer = self.pointer()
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
        self.pointer().button(button, False)
        self.wait_frames(count + 1)  # the release motion's
        with self._changed:
            frames = list(self._closed)
        release, previous = frames[-1], frames[-2]
        # rotate(0, 0) may move the eye by a rounding step; all else stays as it was.
        assert [l for l in release if not l.startswith("Eye")] == [
            l for l in previous if not l.startswith("Eye")], (previous, release)
        self._hidden.add(len(frames) - 1)

    def geometry(self):
        """The window's title and its place and size, named as xwininfo names them."""
        keys = ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")
        values = dict(zip(keys, self.server.window_rectangle(self.window)))
        title = self.server.run("xdotool", "getwindowname", self.window).strip()
        return title, values

    def pointer(self):
        """The Pointer on the viewer's server, opened at its first use."""
        if self._pointer is None:
            self._pointer = Pointer(self.server.display)
        return self._pointer

    def wait_painted(self, timeout=60.0):
        """Waits until every frame written so far is on the screen: the client area drawn over
        once for each. The viewer writes a frame's report before it swaps the frame's buffers,
        so a frame's report comes before its picture, however long after."""
        self.server.painting.wait(self._closed_frames(), self._client_area, timeout=timeout)

    def save_picture(self, path):
        self.wait_painted()
        self.server.save_picture(self.window, path)

    def screenshot(self):
        self.wait_painted()
        return Image(self.server.save_picture(self.window, "ppm:-", ["-depth", "8"]))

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
        if self._pointer is not None:
            self._pointer.close()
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


def mesa_version(server):
    """The version of the Mesa that draws in server, as glxinfo reports it with the viewer's
    environment ("25.0.7"); Wine's opengl32 draws through the same one. An arm64 build's is its
    own architecture's Mesa, which multiarch holds at the same version."""
    out = server.run("glxinfo", "-B")
    found = re.search(r"^OpenGL version string: .*\bMesa (\d+\.\d+\.\d+)", out, re.MULTILINE)
    assert found, f"no Mesa in glxinfo's report:\n{out}"
    return found[1]


@contextlib.contextmanager
def viewer(binary=None, args=(), env=None, server=None):
    """The viewer started and focused in server, or in an X server of its own."""
    with contextlib.ExitStack() as stack:
        server = server or stack.enter_context(XServer())
        yield stack.enter_context(Viewer(server, binary, args, env=env))
