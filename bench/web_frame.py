"""The finest-step frame of the web build in headless Chromium (software WebGL, SwiftShader)
against the browser's own floor and against the Linux build's under Xvfb, in one run, the sides
taking turns, each web side in a fresh Chromium:

- web: the web build, stepped to the finest wireframe (360 x 360 strips of 181 vertices), then a
  key that changes nothing but redraws, timed from the press until the frame is drawn: its
  closing rule, then one pixel read back (readPixels waits for the renderer);
- floor, re-sent: bench/web_floor.html, the same strips and vertices in the same batches from
  plain WebGL 2, each batch handed over again every frame; timed the same way, from the call
  that draws the frame to the pixel read back;
- floor, filled once: the same page with its buffers filled once, so a frame only draws;
- linux: the desktop build under Xvfb with llvmpipe; its closing rule comes before the swap, so
  the frame counts as drawn when the viewer starts the next one, which it can only do after the
  swap.

Drift in the machine's speed falls on every side; the load average before each side is shown.

usage: web_frame.py LINUX_BINARY PAGE_DIR [ROUNDS]
"""

import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
import browser  # noqa: E402
import xsession  # noqa: E402
from finest import step_to_finest  # noqa: E402

FRAMES = 2  # timed frames of each side in each round


def linux_frames(binary):
    with xsession.viewer(binary=binary) as running:
        step_to_finest(running)
        seconds = []
        for _ in range(FRAMES):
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


def web_frames(url, written):
    with browser.Browser(url) as page:
        step_to_finest(page)
        seconds = []
        for _ in range(FRAMES):
            timed = page.send("timed_key", key="z")
            seconds.append(timed["seconds"])
            written.append(timed["written"])
        return seconds


# Wraps the page's WebGL 2 uploads so that each of 1 MB or more is kept, as the 32-bit words of
# the floats it hands over (Emscripten passes the heap with an offset and a length in bytes).
CAPTURE = """(() => {
  window.uploads = [];
  const proto = WebGL2RenderingContext.prototype;
  for (const name of ["bufferData", "bufferSubData"]) {
    const original = proto[name];
    proto[name] = function (...args) {
      const source = name === "bufferData" ? args[1] : args[2];
      if (source && source.buffer && args[4] >= 1 << 20) {
        const start = source.byteOffset + args[3];
        uploads.push(new Uint32Array(source.buffer.slice(start, start + args[4])));
      }
      return original.apply(this, args);
    };
  }
})()"""


STRIP = 3 * 181  # floats a strip
# A hash of each strip's floats in a batch of words, so that only strips that differ cross over.
HASHES = """(words => {
  const hashes = [];
  for (let at = 0; at < words.length; at += %d) {
    let hash = 0;
    for (let i = at; i < Math.min(at + %d, words.length); ++i) hash = (Math.imul(hash, 31) + words[i]) | 0;
    hashes.push(hash);
  }
  return hashes;
})""" % (STRIP, STRIP)


def floats_that_differ(url, floor):
    """Of the floats of the finest-step frame's batches, how many the floor's differ in, and how
    many there are: the web build's uploads held to the floor's, batch by batch, strip by strip."""
    with browser.Browser(url) as page, browser.Browser(floor) as other:
        page.evaluate(CAPTURE)
        step_to_finest(page)
        last = page.evaluate("uploads.length")
        batches = other.evaluate("floor.batches")
        differ, total = 0, 0
        for batch in range(batches):
            ours = f"uploads[{last - batches + batch}]"
            theirs = f"floor.words({batch})"
            length = other.evaluate(f"{theirs}.length")
            total += length
            differ += abs(page.evaluate(f"{ours}.length") - length)
            pairs = zip(page.evaluate(f"{HASHES}({ours})"), other.evaluate(f"{HASHES}({theirs})"))
            for strip, (a, b) in enumerate(pairs):
                if a != b:
                    part = f".slice({strip * STRIP}, {(strip + 1) * STRIP})"
                    differ += sum(x != y for x, y in zip(
                        page.evaluate(f"Array.from({ours}{part})"),
                        other.evaluate(f"Array.from({theirs}{part})")))
    return differ, total


def floor_frames(url):
    with browser.Browser(url) as page:
        page.evaluate("floor.frame()")  # the first frame, as the web side's last step draws one
        return [page.send("timed_frame", expression="floor.frame()")["seconds"]
                for _ in range(FRAMES)]


def summary(values):
    return (f"median {statistics.median(values):.3f} s, spread {min(values):.3f} to "
            f"{max(values):.3f} over {len(values)}")


if __name__ == "__main__":
    linux, page_dir = sys.argv[1:3]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    os.environ.setdefault("ORVANTA_NODE_MODULES",
                          os.path.join(HERE, "..", "build", "web", "node", "node_modules"))
    names = ["web", "floor, re-sent", "floor, filled once", "linux"]
    times = {name: [] for name in names}
    loads = {name: [] for name in names}
    written = []  # of each web frame, the seconds until its closing rule: the program's share
    with browser.served(page_dir) as url, browser.served(HERE) as bench_url:
        floor = bench_url.replace("index.html", "web_floor.html")
        sides = {"web": lambda: web_frames(url, written),
                 "floor, re-sent": lambda: floor_frames(floor + "?mode=resend"),
                 "floor, filled once": lambda: floor_frames(floor + "?mode=once"),
                 "linux": lambda: linux_frames(linux)}
        differ, total = floats_that_differ(url, floor + "?mode=once")
        print(f"floor's vertices: {differ} of {total} floats differ from the web build's")
        for _ in range(rounds):
            for name in names:
                loads[name].append(os.getloadavg()[0])
                times[name] += sides[name]()
    for name in names:
        print(f"{name:18} finest-step frame: {summary(times[name])} "
              f"({', '.join(f'{v:.2f}' for v in times[name])}); load before it "
              f"{', '.join(f'{v:.1f}' for v in loads[name])}")
    print(f"web frame's closing rule written after a median {statistics.median(written):.3f} s "
          "(the program's work and the hand-over of the vertices to WebGL)")
    web = statistics.median(times["web"])
    for name, target in (("floor, re-sent", " (target <= 1.03)"), ("floor, filled once", ""),
                         ("linux", " (target <= 1.3)")):
        print(f"ratio web / {name}: {web / statistics.median(times[name]):.3f}{target}")
