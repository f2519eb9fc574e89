"""The view in the page's address: a session of keys and all three drags leaves its view's text in
the fragment, without a history entry and at most twice a second; a page opened afresh with it
draws the session's next frame, the same report and pixels, and the same next left drag; the
Linux build's --view opens the same text at the same report. Fragments that are not views open
the start with the one sentence, in the page and in the program."""

import os
import random
import subprocess
import time
import unittest

from browser import page
from player import play, play_all
from report_model import Model
from xsession import viewer

NATIVE = os.environ["ORVANTA_NATIVE_BINARY"]
# The desktop-to-web limit of test_page: SwiftShader and llvmpipe place a few line pixels apart.
STATE_TOLERANCE = 1500
REFUSED = "This link's view was not understood, so the viewer starts at its start."
SESSION = [("key", k) for k in ["q", "q", "W", "o", "b", "period", "r"]] + [
    ("drag", 1, [(400, 300), (350, 320), (300, 330), (290, 390)]),
    ("drag", 2, [(400, 300), (431, 300), (431, 252)]),
    ("drag", 3, [(400, 300), (400, 290), (400, 284)]),
    ("key", "l"),
]
NEXT_DRAG = [("drag", 1, [(300, 200), (340, 180), (380, 240)])]
FRAGMENT = "decodeURIComponent(location.hash.slice(1))"
START = ("v1-11-10001-3f000000-3f000000-3f000000-3f800000-00000000-bfcccccd-40a00000-40000000-"
         "00000000-00000000-00000000-00000000-3f800000-00000000-c00ccccd-bf8ccccd")
VIEW_TEXT = "Module.ccall('orvanta_view_text', 'string', [], [])"
# Counts the page's replaceState and pushState calls and keeps the times of the first.
COUNT_HISTORY = """
window.historyCalls = {replace: 0, push: 0, times: []};
for (const name of ["replace", "push"]) {
  const call = history[name + "State"].bind(history);
  history[name + "State"] = function (...args) {
    window.historyCalls[name] += 1;
    if (name === "replace") window.historyCalls.times.push(performance.now());
    return call(...args);
  };
}"""
# The Clipboard API as a recorder of what it is given; refusing it, with refuse set.
CLIPBOARD = """
window.copied = [];
Object.defineProperty(navigator, "clipboard", {configurable: true, value: {
  writeText(text) {
    if (window.refuseClipboard) return Promise.reject(new Error("refused"));
    window.copied.push(text);
    return Promise.resolve();
  }}});
window.commands = [];
document.execCommand = command => { window.commands.push(command); return false; };"""


def settled_fragment(browser, timeout=5.0):
    """The fragment once it holds the current view's text."""
    deadline = time.monotonic() + timeout
    while True:
        fragment, text = browser.evaluate(f"[{FRAGMENT}, {VIEW_TEXT}]")
        if fragment == text or time.monotonic() > deadline:
            return fragment
        time.sleep(0.1)


def fuzzed(text, count, seed):
    """count texts one edit away from text, none of them text."""
    chosen = random.Random(seed)
    texts = set()
    while len(texts) < count:
        at = chosen.randrange(len(text))
        edit = chosen.randrange(3)
        c = chosen.choice("0123456789abcdefgA-v %#~.")
        made = (text[:at] + c + text[at + 1:], text[:at] + c + text[at:],
                text[:at] + text[at + 1:])[edit]
        if made != text:
            texts.add(made)
    return sorted(texts)


class ViewInTheAddress(unittest.TestCase):
    def test_a_session_reopens_at_its_next_frame_and_next_drag(self):
        with page(before=COUNT_HISTORY) as browser:
            length = browser.evaluate("history.length")
            frames = play_all(browser, SESSION)
            text = settled_fragment(browser)
            self.assertEqual(text, browser.evaluate(VIEW_TEXT))
            self.assertTrue(text.startswith("v1-"), text)
            calls = browser.evaluate("window.historyCalls")
            self.assertEqual(calls["push"], 0)
            self.assertGreaterEqual(calls["replace"], 1)
            self.assertEqual(browser.evaluate("history.length"), length)
            shot = browser.screenshot()
            picture = shot.pixels
            drag = play_all_more(browser, NEXT_DRAG, len(frames))
            self.assertEqual(browser.problems(), [])
        with page(fragment=text) as reopened:
            first = reopened.settle(1)
            self.assertEqual(first[0], frames[-1])
            self.assertTrue(reopened.screenshot().pixels == picture, "the first picture")
            self.assertEqual(play_all_more(reopened, NEXT_DRAG, 1), drag)
            self.assertEqual(reopened.evaluate("document.getElementById('view-refused')"), None)
            self.assertEqual(reopened.problems(), [])
        with viewer(binary=NATIVE, args=["--view", text]) as desktop:
            self.assertEqual(desktop.settle(1)[0], frames[-1])
            differing = desktop.screenshot().differing(shot)
            print(f"\nthe desktop's picture of the view: {differing} pixels differ", flush=True)
            self.assertLessEqual(differing, STATE_TOLERANCE)

    def test_the_address_is_written_at_most_twice_a_second(self):
        with page(before=COUNT_HISTORY) as browser:
            browser.settle(1)
            start = time.monotonic()
            events = [("key", "q" if n % 2 else "w") for n in range(40)]
            # In two halves, the second once the first is written: a loaded machine may bunch
            # any number of keys before the first write, but not the ones after it.
            frames = 1 + len(play_all_more(browser, events[:20], 1))
            settled_fragment(browser)
            play_all_more(browser, events[20:], frames)
            settled_fragment(browser)
            elapsed = time.monotonic() - start
            calls = browser.evaluate("window.historyCalls")
            self.assertGreaterEqual(calls["replace"], 2)
            self.assertLessEqual(calls["replace"], 1 + elapsed * 2, elapsed)
            gaps = [b - a for a, b in zip(calls["times"], calls["times"][1:])]
            self.assertGreaterEqual(min(gaps), 450, gaps)
            self.assertEqual(calls["push"], 0)

    def test_hiding_or_leaving_the_page_writes_the_address_at_once(self):
        # Each key right after a write leaves the next one waiting for its half second; hiding
        # or leaving the page then writes it before the script returns.
        hide = ("Object.defineProperty(document, 'visibilityState', {configurable: true, "
                "get: () => 'hidden'}); document.dispatchEvent(new Event('visibilitychange'))")
        leave = "window.dispatchEvent(new Event('pagehide'))"
        with page() as browser:
            browser.settle(1)
            frames, pending = 1, 0
            for key, event in [("q", hide), ("w", leave), ("e", hide), ("r", leave)] * 2:
                browser.key(key)
                frames += 1
                browser.wait_frames(frames)
                before, after = browser.evaluate(
                    f"(() => {{ const before = {FRAGMENT} !== {VIEW_TEXT}; {event}; "
                    f"return [before, {FRAGMENT} === {VIEW_TEXT}]; }})()")
                self.assertTrue(after, event)
                pending += before
                settled_fragment(browser)
            self.assertGreater(pending, 0, "no write was waiting when the page was hidden")

    def test_the_link_is_copied_and_start_over_starts_over(self):
        with page(before=CLIPBOARD) as browser:
            browser.settle(1)
            play_all_more(browser, [("key", "q"), ("key", "x")], 1)
            browser.evaluate("document.getElementById('copy-link').click()")
            link = browser.evaluate("location.href")
            self.assertTrue(link.endswith("#" + browser.evaluate(VIEW_TEXT)), link)
            self.assertEqual(browser.evaluate("window.copied"), [link])
            # Refused: the older command, and where it copies nothing either the link in a field of
            # its own, selected.
            browser.evaluate("window.refuseClipboard = true; "
                             "document.getElementById('copy-link').click()")
            time.sleep(0.3)
            fields = browser.evaluate("[...document.querySelectorAll('#about input')]"
                                      ".map(f => [f.value, f.selectionEnd - f.selectionStart])")
            self.assertEqual(fields, [[link, len(link)]])
            self.assertEqual(browser.evaluate("window.commands"), ["copy"])
            start = browser.evaluate(
                "Module.ccall('orvanta_view_readable', 'number', ['string'], ['%s'])" % START)
            self.assertEqual(start, 1)
            browser.evaluate("document.getElementById('start-over').click()")
            # The page reloaded without the fragment: its state is the start once main has run.
            # (WebKit's driver collects no report across a reload, so the state is asked.)
            deadline = time.monotonic() + 20
            seen = None
            while seen != ["", START] and time.monotonic() < deadline:
                time.sleep(0.2)
                try:
                    seen = browser.evaluate(f"typeof Module === 'object' && Module.calledRun ? "
                                            f"[location.hash, {VIEW_TEXT}] : null")
                except Exception:  # pylint: disable=broad-except
                    seen = None  # asked between the two pages
            self.assertEqual(seen, ["", START])
            self.assertEqual(browser.problems(), [])

    def test_refused_fragments_open_the_start_with_one_sentence(self):
        start = Model().frame()
        with page() as browser:
            browser.settle(1)
            start_text = browser.evaluate(VIEW_TEXT)
            texts = fuzzed(start_text, 300, 20270102)
            readable = browser.evaluate(
                "%s.map(t => Module.ccall('orvanta_view_readable', 'number', ['string'], [t]))"
                % repr(texts).replace("'", '"'))
        # The same texts through the program: refused ones with status 2, the others past the
        # parser to GLUT, which has no display here.
        for text, verdict in zip(texts, readable):
            with self.subTest(text=text):
                result = subprocess.run([NATIVE, "--view", text], capture_output=True, text=True,
                                        env={"PATH": os.environ.get("PATH", "")}, timeout=60)
                self.assertEqual(result.returncode, 2 if verdict == 0 else 1)
        self.assertGreater(readable.count(0), 250)
        refused = [text for text, verdict in zip(texts, readable) if verdict == 0]
        for text in ["v1-nonsense", start_text.replace("-11-", "-22-"), "v1-\n", refused[0]]:
            with self.subTest(text=text), page(fragment=text) as browser:
                self.assertEqual(browser.settle(1)[0], start)
                self.assertEqual(browser.evaluate(
                    "document.getElementById('view-refused').textContent"), REFUSED)
                self.assertEqual(browser.problems(), [])


def play_all_more(browser, events, count):
    """The frames events make after the count already written."""
    return browser.settle(play(browser, events, count, timeout=120))[count:]


if __name__ == "__main__":
    unittest.main()
