"""The page by touch and on small screens, in Chromium with touch emulation: touches on the
canvas as the mouse's drags (held byte for byte to the Linux build's report), the on-screen keys,
and a layout that fits any screen from 320 CSS pixels wide with the picture unchanged."""

import math
import os
import re
import unittest

from browser import page
from linux_build import linux_report

PHONE = "390x844"


def pad_groups():
    """The pad's groups, [(legend, [key, ...]), ...], as the README's key table names them in its
    column of on-screen keys ("`q` (Projection vector)"); shell_test's Bindings tests hold that
    column to the code's key table and to the page's source."""
    groups, in_table = [], False
    with open(os.path.join(os.environ["ORVANTA_SOURCE_DIR"], "README.md")) as readme:
        for line in readme:
            if line.startswith("| Keys | Action |"):
                in_table = True
                next(readme)  # the separator row
            elif in_table and line.startswith("|"):
                on_screen = line.rstrip(" |\n").split(" | ")[2]
                key, legend = re.fullmatch(r"`(.)` \((.+)\)", on_screen).groups()
                if not groups or groups[-1][0] != legend:
                    groups.append((legend, []))
                groups[-1][1].append(key)
            elif in_table:
                break
    return groups


GROUPS = pad_groups()
KEY_NAMES = {".": "period", ",": "comma"}


class Fingers:
    """Touches on a page, one frame awaited for each motion they make."""

    def __init__(self, browser):
        self.browser = browser
        self.frames = 1

    def land(self, *points):
        return [self.browser.touch(x, y) for x, y in points]

    def move(self, finger, x, y, frames=1):
        self.browser.touch_move(finger, x, y)
        self.frames += frames
        self.browser.wait_frames(self.frames)

    def lift(self, *fingers):
        for finger in fingers:
            self.browser.touch_end(finger)


class Touch(unittest.TestCase):
    def test_one_finger_is_the_left_button_and_a_tap_a_click(self):
        drag = [(700, 300), (790, 310), (900, 320), (850, 660), (300, 300)]  # leaving the canvas
        with page(mobile=True) as browser:
            browser.settle(1)
            fingers = Fingers(browser)
            tap = fingers.land((100, 100))
            fingers.lift(*tap)
            finger, = fingers.land(drag[0])
            for x, y in drag[1:]:
                fingers.move(finger, x, y)
            fingers.lift(finger)
            web = browser.settle(fingers.frames)
        self.assertEqual(web, linux_report([("drag", 1, [(100, 100)]), ("drag", 1, drag)]))

    def test_two_fingers_pan_or_zoom_by_their_first_move(self):
        with page(mobile=True) as browser:
            browser.settle(1)
            fingers = Fingers(browser)
            # The midpoint moves 10 pixels, the distance some 2: a pan from the midpoint.
            a, b = fingers.land((400, 250), (400, 350))
            fingers.move(a, 420, 250)
            fingers.move(b, 440, 350)
            fingers.lift(a, b)
            # The distance grows 20 pixels, the midpoint moves 10: a zoom, the pointer up by 20.
            a, b = fingers.land((400, 250), (400, 350))
            fingers.move(a, 400, 230)
            fingers.move(b, 400, 380)
            fingers.lift(b, a)
            # A second finger ends a one-finger drag where it was.
            a, = fingers.land((300, 300))
            fingers.move(a, 310, 300)
            b, = fingers.land((300, 400))
            fingers.move(b, 300, 500)  # a zoom: the distance grows some 95
            fingers.lift(a, b)
            web = browser.settle(fingers.frames)
        grown = math.hypot(10, 200) - math.hypot(10, 100)
        self.assertEqual(web, linux_report([
            ("drag", 2, [(400, 300), (410, 300), (430, 300)]),
            ("drag", 3, [(400, 300), (400, 280), (400, 250)]),
            ("drag", 1, [(300, 300), (310, 300)]),
            ("drag", 3, [(305, 350), (305, math.floor(350 - grown))]),
        ]))

    def test_touches_leave_the_page_where_it_is(self):
        with page(viewport=PHONE, mobile=True) as browser:
            browser.settle(1)
            browser.evaluate("""(() => {
              window.mouseEvents = 0;
              for (const type of ['mousedown', 'mouseup', 'click', 'mousemove'])
                document.addEventListener(type, () => mouseEvents++, true);
            })()""")
            self.assertEqual(browser.evaluate(
                "getComputedStyle(document.getElementById('canvas')).touchAction"), "none")
            fingers = Fingers(browser)
            fingers.lift(*fingers.land((200, 200)))  # a tap, which would be a click as well
            finger, = fingers.land((100, 250))
            fingers.move(finger, 100, 50)  # a swipe up, which would scroll the page
            fingers.lift(finger)
            a, b = fingers.land((150, 100), (160, 110))
            fingers.move(a, 60, 20)  # a pinch outward, which would zoom it
            fingers.move(b, 300, 250)
            fingers.lift(a, b)
            browser.settle(fingers.frames)
            self.assertEqual(browser.evaluate(
                "[scrollX, scrollY, visualViewport.scale, mouseEvents,"
                " String(getSelection())]"), [0, 0, 1, 0, ""])


class Pad(unittest.TestCase):
    def test_buttons_are_the_key_table_in_its_groups(self):
        with page(viewport=PHONE, mobile=True) as browser:
            browser.settle(1)
            groups = browser.evaluate("""[...document.querySelectorAll('#pad fieldset')].map(f => [
                f.querySelector('legend').textContent,
                [...f.querySelectorAll('button')].map(b => [b.dataset.key, b.textContent,
                    b.getAttribute('aria-label') || b.title])])""")
        self.assertEqual([(legend, [key for key, _, _ in buttons]) for legend, buttons in groups],
                         [(legend, keys) for legend, keys in GROUPS])
        for _, buttons in groups:
            for key, shown, label in buttons:
                self.assertEqual(shown, key)
                self.assertGreater(len(label), 3, key)

    def test_each_button_makes_the_frame_its_key_makes_and_gives_the_keyboard_back(self):
        keys = [key for _, group in GROUPS for key in group]
        with page() as typed:
            typed.settle(1)
            for n, key in enumerate(keys):
                typed.key(KEY_NAMES.get(key, key))
                typed.wait_frames(n + 2)
            expected = typed.settle(len(keys) + 1)
        with page(mobile=True) as pressed:
            pressed.settle(1)
            ways = ["click", "tap", "enter", "space"]
            for n, key in enumerate(keys):
                selector = f"#pad button[data-key='{key}']"
                way = ways[n % len(ways)]
                if way in ("click", "tap"):
                    pressed.send(f"{way}_element", selector=selector)
                else:
                    pressed.evaluate(f'document.querySelector("{selector}").focus()')
                    pressed.key("Return" if way == "enter" else "space")
                pressed.wait_frames(n + 2)
                self.assertEqual(pressed.evaluate("document.activeElement.id"), "canvas", key)
            self.assertEqual(pressed.settle(len(keys) + 1), expected)
            # The keyboard is the canvas's again: a key typed now is the viewer's.
            pressed.key("q")
            pressed.settle(len(keys) + 2)


class SmallScreens(unittest.TestCase):
    LAYOUT = """(() => {
      const canvas = document.getElementById('canvas'), c = canvas.getBoundingClientRect();
      const buttons = [...document.querySelectorAll('#pad button')].map(b => b.getBoundingClientRect());
      const pane = document.getElementById('console').getBoundingClientRect();
      return {width: innerWidth, scrolled: document.documentElement.scrollWidth,
              scale: visualViewport.scale, canvas: [c.width, c.height, canvas.width, canvas.height],
              smallest: Math.min(...buttons.map(r => Math.min(r.width, r.height))),
              left: Math.min(...buttons.map(r => r.left), pane.left, c.left),
              right: Math.max(...buttons.map(r => r.right), pane.right, c.right)};
    })()"""

    def test_the_page_fits_every_screen_with_the_canvas_at_4_to_3(self):
        for width, height in ((320, 640), (390, 844), (844, 390), (768, 1024), (1024, 768),
                              (1400, 700)):
            with self.subTest(screen=f"{width}x{height}"), \
                    page(viewport=f"{width}x{height}", mobile=True) as browser:
                browser.settle(1)
                layout = browser.evaluate(self.LAYOUT)
                self.assertEqual((layout["width"], layout["scrolled"], layout["scale"]),
                                 (width, width, 1))
                shown = min(800, width - (16 if width <= 600 else 32))
                self.assertEqual(layout["canvas"], [shown, shown * 3 / 4, 800, 600])
                self.assertGreaterEqual(layout["smallest"], 24)
                self.assertGreaterEqual(layout["left"], 0)
                self.assertLessEqual(layout["right"], width)

    def test_positions_on_a_smaller_canvas_are_window_pixels_and_the_picture_the_same(self):
        points = [(100, 100), (101, 100), (150, 180), (373, 279), (20, 300)]
        scale = 800 / 374  # the canvas as a 390-pixel phone shows it
        window = [(math.floor(x * scale), math.floor(y * scale)) for x, y in points]
        with page(viewport=PHONE, mobile=True) as browser:
            picture = browser.evaluate("document.getElementById('canvas').toDataURL()")
            browser.settle(1)
            fingers = Fingers(browser)
            finger, = fingers.land(points[0])
            for x, y in points[1:]:
                fingers.move(finger, x, y)
            fingers.lift(finger)
            browser.send("move", x=points[0][0], y=points[0][1])
            browser.send("down", button=3)
            for x, y in points[1:3]:
                browser.send("move", x=x, y=y)
                fingers.frames += 1
                browser.wait_frames(fingers.frames)
            browser.send("up", button=3)
            web = browser.settle(fingers.frames)
        with page() as full_size:
            full_size.settle(1)
            self.assertEqual(full_size.evaluate("document.getElementById('canvas').toDataURL()"),
                             picture)
        self.assertEqual(web, linux_report([("drag", 1, window), ("drag", 3, window[:3])]))


if __name__ == "__main__":
    unittest.main()
