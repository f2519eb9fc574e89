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
Each browser side counts the bytes of the WebGL buffers its page holds (by wrapping bufferData
and deleteBuffer), shown for the web build at the finest step, and the peak resident memory of
the browser's largest process (Chromium's GPU process, Firefox's parent, where WebGL runs).

usage: web_frame.py [--browser chromium|firefox] [--against PAGE_DIR] [--webgl1]
                    [--sides SIDE,...] [--no-vertex-check] LINUX_BINARY PAGE_DIR [ROUNDS]

--browser firefox times Firefox (in a window on a virtual X server of its own, as the browser
tests run it; ORVANTA_BROWSER=firefox does the same); --against adds another build of the page
(another commit's layer) as a side of its own, "web, against"; --webgl1 refuses WebGL 2 to the
web sides, so the layer takes its WebGL 1 path (the floors stay WebGL 2); --sides picks sides by
their names' first words (web, against, re-sent, once, linux).
"""

import argparse
import contextlib
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "scripts", "lib"))


def options():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--browser", choices=("chromium", "firefox"))
    parser.add_argument("--against", help="another build's page folder, timed alongside")
    parser.add_argument("--webgl1", action="store_true", help="WebGL 2 refused to the web sides")
    parser.add_argument("--sides", default="web,against,re-sent,once,linux")
    parser.add_argument("--no-vertex-check", action="store_true",
                        help="skip holding the web build's vertices to the floor's")
    parser.add_argument("linux")
    parser.add_argument("page_dir")
    parser.add_argument("rounds", nargs="?", type=int, default=3)
    return parser.parse_args()


if __name__ == "__main__":
    OPTIONS = options()
    if OPTIONS.browser:
        os.environ["ORVANTA_BROWSER"] = OPTIONS.browser  # read by browser.py as it loads

import browser  # noqa: E402
import xsession  # noqa: E402
from finest import step_to_finest  # noqa: E402
from vocabulary import BANNER  # noqa: E402
from webgl_probes import COUNT_BUFFER_BYTES, REFUSE_WEBGL2  # noqa: E402

FRAMES = 2  # timed frames of each side in each round


def linux_frames(binary):
    with xsession.viewer(binary=binary) as running:
        step_to_finest(running)
        seconds = []
        for _ in range(FRAMES):
            count = running.frame_count()
            started = time.monotonic()
            running.key("z", "z")  # bound to nothing: the same frame, twice
            banners = running.lines.count(BANNER)
            running.wait_frames(count + 1, timeout=300)
            while running.lines.count(BANNER) < banners + 1:
                time.sleep(0.001)
            seconds.append(time.monotonic() - started)
            running.wait_frames(count + 2, timeout=300)
        return seconds


def peak_resident(pid):
    """The most resident memory, in bytes, any process under pid has had (VmHWM)."""
    children = {}
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/stat") as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            continue
        children.setdefault(parent, []).append(int(entry))
    peak, pending = 0, [pid]
    while pending:
        process = pending.pop()
        pending += children.get(process, [])
        try:
            with open(f"/proc/{process}/status") as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        peak = max(peak, int(line.split()[1]) * 1024)
        except OSError:
            pass
    return peak


def web_frames(url, written, memory, before=""):
    with browser.Browser(url, before=before + COUNT_BUFFER_BYTES) as page:
        step_to_finest(page)
        seconds = []
        for _ in range(FRAMES):
            timed = page.send("timed_key", key="z")
            seconds.append(timed["seconds"])
            written.append(timed["written"])
        memory.append(dict(page.evaluate("bufferBytes"), resident=peak_resident(page.process.pid)))
        return seconds


# Wraps the page's uploads so that each of 1 MB or more is kept, as the 32-bit words of the
# floats it hands over (Emscripten passes WebGL 2 the heap with an offset and a length in bytes,
# WebGL 1 a view of it).
CAPTURE = """(() => {
  window.uploads = [];
  for (const context of [WebGLRenderingContext, WebGL2RenderingContext]) {
    for (const name of ["bufferData", "bufferSubData"]) {
      const original = context.prototype[name];
      context.prototype[name] = function (...args) {
        const source = name === "bufferData" ? args[1] : args[2];
        if (source && source.buffer) {
          const start = source.byteOffset + (args[3] || 0);
          const length = args[4] || source.byteLength - (args[3] || 0);
          if (length >= 1 << 20) {
            uploads.push(new Uint32Array(source.buffer.slice(start, start + length)));
          }
        }
        return original.apply(this, args);
      };
    }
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


def floats_that_differ(url, floor, before=""):
    """Of the floats of the finest-step frame's batches, how many the floor's differ in, and how
    many there are: the web build's uploads held to the floor's, batch by batch, strip by strip."""
    with browser.Browser(url, before=before or None) as page, browser.Browser(floor) as other:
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
    with browser.Browser(url, before=COUNT_BUFFER_BYTES) as page:  # wrapped as the web side is
        page.evaluate("floor.frame()")  # the first frame, as the web side's last step draws one
        return [page.send("timed_frame", expression="floor.frame()")["seconds"]
                for _ in range(FRAMES)]


def summary(values):
    return (f"median {statistics.median(values):.3f} s, spread {min(values):.3f} to "
            f"{max(values):.3f} over {len(values)}")


def megabytes(values):
    return ", ".join(f"{value / 1e6:.1f}" for value in values)


def main():
    linux, page_dir, rounds = OPTIONS.linux, OPTIONS.page_dir, OPTIONS.rounds
    os.environ.setdefault("ORVANTA_NODE_MODULES",
                          os.path.join(HERE, "..", "build", "web", "node", "node_modules"))
    before = REFUSE_WEBGL2 if OPTIONS.webgl1 else ""
    short = {"web": "web", "web, against": "against", "floor, re-sent": "re-sent",
             "floor, filled once": "once", "linux": "linux"}
    chosen = OPTIONS.sides.split(",")
    names = [name for name in short if short[name] in chosen and
             (name != "web, against" or OPTIONS.against)]
    times = {name: [] for name in names}
    loads = {name: [] for name in names}
    written = {"web": [], "web, against": []}  # of each web frame, seconds to its closing rule
    memory = {"web": [], "web, against": []}
    refused = ", WebGL 2 refused to the web sides" if OPTIONS.webgl1 else ""
    print(f"browser: {browser.ENGINE}{refused}; load average at the start "
          f"{os.getloadavg()[0]:.1f}", flush=True)
    with contextlib.ExitStack() as stack:
        url = stack.enter_context(browser.served(page_dir))
        against = stack.enter_context(browser.served(OPTIONS.against)) if OPTIONS.against else None
        floor = stack.enter_context(browser.served(HERE)).replace("index.html", "web_floor.html")
        sides = {"web": lambda: web_frames(url, written["web"], memory["web"], before),
                 "web, against": lambda: web_frames(against, written["web, against"],
                                                    memory["web, against"], before),
                 "floor, re-sent": lambda: floor_frames(floor + "?mode=resend"),
                 "floor, filled once": lambda: floor_frames(floor + "?mode=once"),
                 "linux": lambda: linux_frames(linux)}
        if not OPTIONS.no_vertex_check:
            differ, total = floats_that_differ(url, floor + "?mode=once", before)
            print(f"floor's vertices: {differ} of {total} floats differ from the web build's",
                  flush=True)
        for _ in range(rounds):
            for name in names:
                loads[name].append(os.getloadavg()[0])
                times[name] += sides[name]()
    for name in names:
        print(f"{name:18} finest-step frame: {summary(times[name])} "
              f"({', '.join(f'{v:.2f}' for v in times[name])}); load before it "
              f"{', '.join(f'{v:.1f}' for v in loads[name])}")
    for name in ("web", "web, against"):
        if name in names:
            print(f"{name} frame's closing rule written after a median "
                  f"{statistics.median(written[name]):.3f} s (the program's work and the hand-over "
                  "of the vertices to WebGL)")
            kept = memory[name]
            print(f"{name}: WebGL buffers at the finest step, MB live "
                  f"{megabytes(m['live'] for m in kept)}, most at once "
                  f"{megabytes(m['peak'] for m in kept)}; the browser's largest process at most "
                  f"{megabytes(m['resident'] for m in kept)} MB resident")
    web = statistics.median(times["web"]) if "web" in names else None
    targets = {"floor, re-sent": " (target <= 1.00 in Chromium, <= 1.05 in Firefox)",
               "linux": " (target <= 1.3)"}
    for name in names[1:] if web else []:
        print(f"ratio web / {name}: {web / statistics.median(times[name]):.3f}"
              f"{targets.get(name, '')}")


if __name__ == "__main__":
    main()
