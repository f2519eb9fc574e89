"""The viewer in a virtual X server, for scripts/run.sh and the scripts that picture or time it:
Xvfb with software GL, the window's painting as the server reports it (XDamage), and the
window's picture once its frame is on the screen. The end-to-end tests' driver builds on it.
"""

import argparse
import ctypes
import ctypes.util
import os
import select
import signal
import subprocess
import sys
import threading
import time

SCREEN_WIDTH, SCREEN_HEIGHT = 1280, 1024  # the virtual X server's screen


class _Rectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort)]


class _DamageNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong),
                ("damage", ctypes.c_ulong), ("level", ctypes.c_int), ("more", ctypes.c_int),
                ("timestamp", ctypes.c_ulong), ("area", _Rectangle), ("geometry", _Rectangle)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("notify", _DamageNotify), ("pad", ctypes.c_long * 24)]


_RAW_RECTANGLES = 0  # XDamageReportRawRectangles: one event for each drawing, none merged


class Painting:
    """Every drawing on the server's screen, as XDamage reports it on the root window from
    before the viewer starts: the rectangles drawn, in screen coordinates. A frame's picture is
    on the screen once its buffer swap has been drawn, and the swap comes after the frame's
    report is written, so the report alone does not say the picture is there."""

    def __init__(self, display):
        self._x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self._damage = ctypes.CDLL(ctypes.util.find_library("Xdamage") or "libXdamage.so.1")
        x11, damage = self._x11, self._damage
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x11.XPending.argtypes = [ctypes.c_void_p]
        x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                 ctypes.POINTER(ctypes.c_int)]
        damage.XDamageCreate.restype = ctypes.c_ulong
        damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        self._display = x11.XOpenDisplay(display.encode())
        if not self._display:
            raise RuntimeError(f"cannot open the display {display}")
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not damage.XDamageQueryExtension(self._display, ctypes.byref(event_base),
                                            ctypes.byref(error_base)):
            raise RuntimeError(f"no DAMAGE extension on {display}")
        self._notify = event_base.value
        damage.XDamageCreate(self._display, x11.XDefaultRootWindow(self._display),
                             _RAW_RECTANGLES)
        # Watching from here on: what is drawn after this returns is reported.
        x11.XSync(self._display, 0)
        self._drawn = []  # (x, y, width, height) on the screen
        self._changed = threading.Condition()
        self._stopping = False
        self._thread = threading.Thread(target=self._watch, daemon=True)
        self._thread.start()

    def _watch(self):
        descriptor = self._x11.XConnectionNumber(self._display)
        event = _Event()
        while not self._stopping:
            select.select([descriptor], [], [], 0.2)
            while self._x11.XPending(self._display):
                self._x11.XNextEvent(self._display, ctypes.byref(event))
                if event.type == self._notify:
                    area = event.notify.area
                    with self._changed:
                        self._drawn.append((area.x, area.y, area.width, area.height))
                        self._changed.notify_all()

    def paints(self, left, top, width, height):
        """How many times the rectangle (screen coordinates) has been drawn over whole by
        drawings that lie inside it, as a window's buffer swaps do: the pixels they drew over
        its area, whether each covered it in one piece or in strips. A drawing that reaches
        beyond it, as the screen's own background does, is not one of the window's."""
        pixels = 0
        with self._changed:
            for x, y, w, h in self._drawn:
                if left <= x and x + w <= left + width and top <= y and y + h <= top + height:
                    pixels += w * h
        return pixels // (width * height)

    def wait(self, count, rectangle, timeout=60.0):
        """Waits until the rectangle has been drawn over count times."""
        deadline = time.monotonic() + timeout
        with self._changed:
            while self.paints(*rectangle) < count:
                left = deadline - time.monotonic()
                if left <= 0:
                    raise AssertionError(f"waited {timeout:.0f} s for {count} paintings of "
                                         f"{rectangle}, saw {self.paints(*rectangle)}")
                self._changed.wait(min(left, 0.5))

    def close(self):
        self._stopping = True
        self._thread.join(timeout=5)
        self._x11.XCloseDisplay(self._display)


class XServer:
    """Xvfb on a free display, with software GL, its painting watched; stopped on exit."""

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
        try:
            self.painting = Painting(self.display)
        except BaseException:
            self._stop()
            raise

    def run(self, *args, check=True):
        return subprocess.run(list(args), env=self.env, check=check, capture_output=True,
                              text=True, timeout=60).stdout

    def window_rectangle(self, window):
        """(left, top, width, height) of a window on the screen, as xwininfo reports it."""
        values = {}
        for line in self.run("xwininfo", "-id", window).splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return tuple(int(values[key]) for key in ("Absolute upper-left X",
                                                  "Absolute upper-left Y", "Width", "Height"))

    def save_picture(self, window, path, format_args=()):
        """The window's picture, to path (a file name or "ppm:-" for the bytes, returned)."""
        return subprocess.run(["import", "-window", window, *format_args, path],
                              env=self.env, check=True, capture_output=True,
                              timeout=60).stdout

    def _stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)

    def close(self):
        self.painting.close()
        self._stop()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def viewer_command(binary, args):
    """The viewer's command line, through ORVANTA_LAUNCHER (qemu's, for an arm64 build) when
    that is set; the launcher is one program, never split, so a path with blanks stays whole."""
    launcher = os.environ.get("ORVANTA_LAUNCHER", "")
    return [*([launcher] if launcher else []), binary, *args]


def first_window(server, process, timeout=60.0):
    """The first named top-level window shown on the server (the viewer's, the only client
    there; the root window, which a search for any name finds first, has none), once it has been
    painted."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise RuntimeError(f"the viewer ended with status {process.returncode}")
        found = server.run("xdotool", "search", "--onlyvisible", "--maxdepth", "1", "--name", ".",
                           check=False).split()
        if found:
            window = found[0]
            server.painting.wait(1, server.window_rectangle(window),
                                 timeout=max(deadline - time.monotonic(), 1.0))
            return window
        time.sleep(0.1)
    raise RuntimeError(f"no window after {timeout:.0f} s")


def view(server, binary, args, picture, first_frame_only):
    """Starts the viewer in server, its report going straight to this program's output, and
    saves a picture of its first frame."""
    with subprocess.Popen(viewer_command(binary, args), env=server.env,
                          stdin=subprocess.DEVNULL) as process:
        try:
            window = first_window(server, process)
            if picture:
                server.save_picture(window, picture)
                print(f"xview: saved a picture of the first frame to {picture}", file=sys.stderr)
            if first_frame_only:
                return 0
            print("xview: the viewer runs in the virtual X server; press Ctrl-C to stop it",
                  file=sys.stderr)
            return process.wait()
        except KeyboardInterrupt:
            return 0
        finally:
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()


def main():
    """`run -- COMMAND...` runs a command inside a fresh virtual X server;
    `view [--picture PNG] [--first-frame-only] BINARY [GLUT ARGS]` starts the viewer in one,
    passes its report through and saves a picture of its first frame."""
    parser = argparse.ArgumentParser(description=main.__doc__)
    sub = parser.add_subparsers(dest="command", required=True)
    run = sub.add_parser("run")
    run.add_argument("argv", nargs=argparse.REMAINDER)
    viewing = sub.add_parser("view")
    viewing.add_argument("--picture")
    viewing.add_argument("--first-frame-only", action="store_true")
    viewing.add_argument("binary")
    viewing.add_argument("args", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    # A plain kill still stops the X server on the way out.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))

    with XServer() as server:
        print(f"xview: started a virtual X server on {server.display}", file=sys.stderr)
        if options.command == "run":
            argv = options.argv[1:] if options.argv[:1] == ["--"] else options.argv
            return subprocess.run(argv, env=server.env, check=False).returncode
        args = options.args[1:] if options.args[:1] == ["--"] else options.args
        return view(server, options.binary, args, options.picture, options.first_frame_only)


if __name__ == "__main__":
    sys.exit(main())
