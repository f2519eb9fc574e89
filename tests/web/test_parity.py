"""The web build's report, byte for byte, against the Linux build's for the same real input
events: keys, toggles, the three drags (some leaving the canvas), the wheel, degenerate input and
a seeded random session. Every event makes the same frames in both, one per key and one per
motion with a button held."""

import os
import unittest

from browser import FIREFOX, page
from linux_build import linux_report
from player import frames_of, play_all
from random_session import seeded_session
from report_model import BOUND_KEYS

SOAK_EVENTS = int(os.environ.get("ORVANTA_WEB_SOAK_EVENTS", "300"))
# The canvas row just below the viewport where the page has 1400 x 700 CSS pixels (Chromium's and
# WebKit's) and the canvas's corner lies at (16, 16). Firefox's page has room around it instead.
ROW_PAST_VIEWPORT = 684


class Parity(unittest.TestCase):
    def assert_same_reports(self, events, on_page=None):
        desktop = linux_report(events)
        with page() as browser:
            if on_page:
                on_page(browser)
            web = play_all(browser, events)
            self.assertEqual(browser.problems(), [])
        self.assertEqual(len(web), len(desktop))
        for n, (got, want) in enumerate(zip(web, desktop)):
            self.assertEqual(got, want, f"frame {n} (after event {n - 1 if n else 'start'})")

    def test_keys_and_toggles(self):
        keys = ["q", "Q", "a", "a", "A", "w", "S", "s", "e", "E", "d", "r", "f", "F", "o", "O",
                "l", "L", "L", "period", "greater", "comma", "less", "less", "v", "V", "b", "B",
                "c", "C", "x", "X", "z", "Z", "1", "space", "grave", "Escape", "Tab", "ctrl+a",
                "ctrl+q", "ctrl+bracketleft", "Return", "BackSpace", "Delete", "slash", "b", "c",
                "q", "c", "b"]
        # Meta is no Control: super+a types an a. Control-Space and Control-2 type NUL, which is
        # still a key and makes its frame.
        keys += ["super+a", "super+period", "ctrl+space", "ctrl+2", "a"]
        self.assert_same_reports([("key", key) for key in keys])

    def test_the_three_drags_and_the_wheel(self):
        self.assert_same_reports([
            ("drag", 1, [(400, 300), (300, 300), (200, 300), (210, 250)]),
            ("drag", 2, [(400, 300), (409, 300), (419, 291), (429, 311), (400, 340)]),
            ("wheel",),
            ("drag", 3, [(400, 300), (400, 290), (400, 280), (400, 80), (400, 95)]),
            ("key", "q"),
        ])

    def test_drags_that_leave_the_canvas(self):
        self.assert_same_reports([
            ("drag", 1, [(700, 300), (790, 310), (900, 320), (1100, -100), (300, 300)]),
            ("drag", 3, [(400, 590), (400, 650), (-50, 700)]),
            ("drag", 2, [(10, 10), (-40, -60), (5, 5)]),
        ])

    def test_drags_onto_the_row_past_the_viewport(self):
        # The pointer leaves the browser's view onto its first row outside: WebKitGTK makes a move
        # of that, a pixel farther out, before the pointer's own move there. Onto the second row
        # both are where the pointer is.
        def row_past_viewport(browser):
            if not FIREFOX:
                self.assertEqual(browser.evaluate(
                    "innerHeight - document.getElementById('canvas').getBoundingClientRect().top"),
                    ROW_PAST_VIEWPORT)

        row = ROW_PAST_VIEWPORT
        self.assert_same_reports([
            ("drag", 1, [(400, 590), (400, row - 1), (400, row), (400, row - 1)]),
            ("drag", 3, [(300, 560), (310, row), (310, row + 16), (300, row), (290, row - 2)]),
            ("drag", 2, [(500, 500), (520, row)]),
            ("drag", 1, [(200, 580), (200, row + 1), (210, row + 1), (220, row)]),
            ("key", "q"),
        ], row_past_viewport)

    def test_degenerate_input(self):
        keys = ["q"] * 20 + ["W"] * 15 + ["e"] * 25 + ["f"] * 16 + ["R"] * 16
        zooms = [("drag", 3, [(400, 300), (400, 300 - percent)])
                 for percent in [50, 50, 50, 20, 20] + [-99] * 10]
        clamps = [("drag", 1, [(400, 590), (400, 100), (400, -140)]),
                  ("drag", 1, [(400, 10), (400, 500), (400, 870)])]
        ends = ["o"] * 12 + BOUND_KEYS + ["o"]
        self.assert_same_reports([("key", key) for key in keys] + zooms + clamps +
                                 [("key", key) for key in ends])

    def test_seeded_random_session(self):
        session, _ = seeded_session("web soak")
        events, made = [], 0
        while made < SOAK_EVENTS:
            batch, _ = session.batch(40)
            for event in batch:
                # A wheel button cannot be held in a browser: its turns are the clicks.
                if event[0] == "drag" and event[1] > 3:
                    continue
                events.append(event)
                made += frames_of(events[-1])
        self.assert_same_reports(events)


if __name__ == "__main__":
    unittest.main()
