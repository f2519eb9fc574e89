"""The finest-step frame of the Windows build under Wine against the Linux build's, side by side
in one virtual X server: each viewer is stepped to the finest wireframe (360 x 360 strips of 181
vertices), then a key that changes nothing but redraws is timed from the press to the frame's
closing rule. The builds take turns, so drift in the machine's speed falls on both.

usage: windows_frame.py LINUX_BINARY WINDOWS_EXE [ROUNDS]
"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "support"))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "scripts", "lib"))
import wine_prefix  # noqa: E402
import xsession  # noqa: E402
import xview  # noqa: E402
from finest import step_to_finest  # noqa: E402


def finest_frames(server, binary, windows, repeats):
    """Seconds of each of repeats finest-step frames of one viewer."""
    os.environ["ORVANTA_PLATFORM"] = "windows" if windows else "linux"
    os.environ["ORVANTA_LAUNCHER"] = xsession_launcher if windows else ""
    xsession.WINDOWS = wine_prefix.WINDOWS = windows
    with xsession.Viewer(server, binary) as running:
        step_to_finest(running)
        seconds = []
        for _ in range(repeats):
            count = running.frame_count()
            started = time.monotonic()
            running.key("z")  # bound to nothing: the same frame again
            running.wait_frames(count + 1, timeout=300)
            seconds.append(time.monotonic() - started)
        return seconds


if __name__ == "__main__":
    linux, exe = sys.argv[1:3]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
    xsession_launcher = os.path.join(root, "scripts", "wine-run.sh")
    os.environ.setdefault("ORVANTA_WINEPREFIX",
                          os.path.join(os.path.dirname(os.path.abspath(exe)), "..", "..",
                                       "wine-prefix"))
    times = {"linux": [], "windows": []}
    with xview.XServer() as server:
        for _ in range(rounds):
            times["linux"] += finest_frames(server, linux, False, 2)
            times["windows"] += finest_frames(server, exe, True, 2)
    for name, values in times.items():
        print(f"{name:8} finest-step frame: median {statistics.median(values):.3f} s "
              f"over {len(values)} ({', '.join(f'{v:.2f}' for v in values)})")
    ratio = statistics.median(times["windows"]) / statistics.median(times["linux"])
    print(f"ratio windows under Wine / linux: {ratio:.3f} (target <= 1.10)")
