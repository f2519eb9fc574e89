"""The finest-step frame of the web build in headless Chromium (software WebGL) against the Linux
build's under Xvfb, side by side in one run: each is stepped to the finest wireframe (360 x 360
strips of 181 vertices), then a key that changes nothing but redraws is timed from the press until
the frame is drawn. In the page that is the frame's closing rule and then one pixel read back
(readPixels waits for the renderer); on the desktop the closing rule comes before the swap, so
the frame counts as drawn when the viewer starts the next one, which it can only do after its
swap. The two take turns, so drift in the machine's speed falls on both.

usage: web_frame.py LINUX_BINARY PAGE_DIR [ROUNDS]
"""

import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
import browser  # noqa: E402
import xsession  # noqa: E402
from finest import step_to_finest  # noqa: E402


def linux_frames(binary, repeats):
    with xsession.viewer(binary=binary) as running:
        step_to_finest(running)
        seconds = []
        for _ in range(repeats):
            count = running.frame_count()
            started = time.monotonic()
            running.key("z", "z")  # bound to nothing: the same frame, twice
            banners = running.lines.count(xsession.BANNER)
            running.wait_frames(count + 1, timeout=300)
            while running.lines.count(xsession.BANNER) < banners + 1:
                time.sleep(0.001)
            seconds.append(time.monotonic() - started)
            running.wait_frames(count + 2, timeout=300)
        return seconds


def web_frames(url, repeats, written):
    with browser.Browser(url) as page:
        step_to_finest(page)
        seconds = []
        for _ in range(repeats):
            timed = page.send("timed_key", key="z")
            seconds.append(timed["seconds"])
            written.append(timed["written"])
        return seconds


if __name__ == "__main__":
    linux, page_dir = sys.argv[1:3]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    os.environ.setdefault("ORVANTA_NODE_MODULES",
                          os.path.join(HERE, "..", "build", "node", "node_modules"))
    times = {"linux": [], "web": []}
    written = []  # of each web frame, the seconds until its closing rule: the program's share
    with browser.served(page_dir) as url:
        for _ in range(rounds):
            times["linux"] += linux_frames(linux, 2)
            times["web"] += web_frames(url, 2, written)
    for name, values in times.items():
        print(f"{name:6} finest-step frame: median {statistics.median(values):.3f} s "
              f"over {len(values)} ({', '.join(f'{v:.2f}' for v in values)})")
    print(f"web frame's closing rule written after a median {statistics.median(written):.3f} s "
          "(the program's work and the hand-over of the vertices to WebGL; the rest is the "
          "renderer's)")
    ratio = statistics.median(times["web"]) / statistics.median(times["linux"])
    print(f"ratio web in Chromium / linux: {ratio:.3f} (target <= 1.3)")
