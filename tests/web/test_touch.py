"""The page by touch and on small screens, in Chromium with touch emulation: touches on the
canvas as the mouse's drags (held byte for byte to the Linux build's report), the on-screen keys,
and a layout that fits any screen from 320 CSS pixels wide with the picture unchanged."""

import math
import os
import re
import unittest

from browser import WEBKIT, page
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
# What each pad key shows under its letter: what it does, at a glance.
PAD_LABELS = {"q": "x +", "a": "x −", "w": "y +", "s": "y −", "e": "z +", "d": "z −",
              "r": "q +", "f": "q −", "o": "coarser", "l": "finer", ".": "step +",
              ",": "step −", "v": "sphere", "b": "lines", "c": "axes", "x": "grid"}
# A pad key's target is no smaller than the letter's alone was: CSS pixels wide and high.
TARGET = (40, 36)
KEY_NAMES = {".": "period", ",": "comma"}
# The canvas's shown width and height, in CSS pixels.
SHOWN = """(() => {
  const c = document.getElementById('canvas').getBoundingClientRect();
  return [c.width, c.height];
})()"""
# A pad key's middle in canvas coordinates.
KEY_AT = """(key => {
  const c = document.getElementById('canvas').getBoundingClientRect();
  const r = document.querySelector(`#pad button[data-key='${key}']`).getBoundingClientRect();
  return [Math.round(r.left + r.width / 2 - c.left), Math.round(r.top + r.height / 2 - c.top)];
})"""


def window_pixels(points, shown):
    """Points on a canvas shown at shown's size in window pixels, as the page maps them."""
    return [(math.floor(x * 800 / shown[0]), math.floor(y * 600 / shown[1])) for x, y in points]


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
            # Each touch gives the canvas the keyboard as its finger lands, wherever it was.
            focus_save = "document.getElementById('save').focus()"
            browser.evaluate(focus_save)
            tap = fingers.land((100, 100))
            self.assertEqual(browser.evaluate("document.activeElement.id"), "canvas")
            fingers.lift(*tap)
            browser.evaluate(focus_save)
            finger, = fingers.land(drag[0])
            self.assertEqual(browser.evaluate("document.activeElement.id"), "canvas")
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
            # The distance shrinks 20 pixels, the midpoint moves 10: a zoom out, the pointer down.
            a, b = fingers.land((400, 250), (400, 350))
            fingers.move(a, 400, 270)
            fingers.move(b, 400, 310)
            fingers.lift(a, b)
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
            ("drag", 3, [(400, 300), (400, 320), (400, 360)]),
            ("drag", 1, [(300, 300), (310, 300)]),
            ("drag", 3, [(305, 350), (305, math.floor(350 - grown))]),
        ]))

    def test_fingers_lifted_and_landed_in_turn_start_nothing_until_all_are_up(self):
        # Each touch event lists every finger on the glass and marks the ones that changed.
        with page(mobile=True) as browser:
            browser.settle(1)
            fingers = Fingers(browser)
            # One of two lifted ends the pan; the one left and one landed after it do nothing.
            a, b = fingers.land((400, 250), (400, 350))
            fingers.move(a, 420, 250)
            fingers.lift(a)
            fingers.move(b, 450, 350, frames=0)
            c, = fingers.land((300, 300))
            fingers.move(c, 320, 320, frames=0)
            fingers.lift(b)
            fingers.move(c, 330, 330, frames=0)
            fingers.lift(c)
            d, = fingers.land((200, 200))
            fingers.move(d, 220, 210)
            fingers.lift(d)
            # A third finger ends the zoom; nothing moves it until every finger is up.
            a, b = fingers.land((400, 250), (400, 350))
            fingers.move(b, 400, 380)
            c, = fingers.land((100, 100))
            fingers.move(a, 400, 200, frames=0)
            fingers.lift(c)
            fingers.move(b, 400, 450, frames=0)
            fingers.lift(a, b)
            d, = fingers.land((500, 200))
            fingers.move(d, 510, 190)
            fingers.lift(d)
            web = browser.settle(fingers.frames)
        self.assertEqual(web, linux_report([
            ("drag", 2, [(400, 300), (410, 300)]),
            ("drag", 1, [(200, 200), (220, 210)]),
            ("drag", 3, [(400, 300), (400, 270)]),
            ("drag", 1, [(500, 200), (510, 190)]),
        ]))

    def test_cancelled_touches_release_the_button_where_it_was(self):
        # A phone cancels every touch when something else takes them: a call, its own gesture.
        with page(mobile=True) as browser:
            browser.settle(1)
            fingers = Fingers(browser)
            finger, = fingers.land((100, 100))
            fingers.move(finger, 150, 120)
            browser.touch_cancel()
            a, b = fingers.land((400, 250), (400, 350))
            fingers.move(a, 430, 250)
            browser.touch_cancel()
            finger, = fingers.land((200, 200))
            fingers.move(finger, 210, 220)
            fingers.lift(finger)
            web = browser.settle(fingers.frames)
        self.assertEqual(web, linux_report([
            ("drag", 1, [(100, 100), (150, 120)]),
            ("drag", 2, [(400, 300), (415, 300)]),
            ("drag", 1, [(200, 200), (210, 220)]),
        ]))

    def test_a_finger_that_lands_off_the_canvas_is_not_the_viewers(self):
        # On a landscape phone the pad is beside the canvas, where a thumb rests or slides.
        with page(viewport="844x390", mobile=True) as browser:
            browser.settle(1)
            legend = browser.evaluate("""(() => {
              const c = document.getElementById('canvas').getBoundingClientRect();
              const l = document.querySelector('#pad legend').getBoundingClientRect();
              return [Math.round(l.left + 8 - c.left), Math.round(l.top + l.height / 2 - c.top)];
            })()""")
            shown = browser.evaluate("""(() => {
              const c = document.getElementById('canvas').getBoundingClientRect();
              return [c.width, c.height];
            })()""")
            fingers = Fingers(browser)
            # A thumb resting on the pad while a finger drags the canvas: a one-finger drag.
            thumb, = fingers.land(legend)
            finger, = fingers.land((100, 100))
            fingers.move(finger, 150, 120)
            fingers.move(finger, 200, 140)
            fingers.lift(finger, thumb)
            # A finger that lands on the pad and slides onto the canvas.
            finger, = fingers.land(legend)
            for x in (legend[0] - 100, 300, 200):
                fingers.move(finger, x, legend[1], frames=0)
            fingers.lift(finger)
            web = browser.settle(fingers.frames)
        drag = [(math.floor(x * 800 / shown[0]), math.floor(y * 600 / shown[1]))
                for x, y in ((100, 100), (150, 120), (200, 140))]
        self.assertEqual(web, linux_report([("drag", 1, drag)]))

    @unittest.skipIf(WEBKIT, "WebKitGTK takes touches from a touch screen only, which Xvfb has "
                     "none of: its touches are made in the page, and for those a browser never "
                     "scrolls, zooms or makes mouse events, whatever the page does")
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
                [...f.querySelectorAll('button')].map(b => [b.dataset.key,
                    [...b.children].map(c => [c.localName, c.textContent]),
                    b.getAttribute('aria-label') || b.title])])""")
        self.assertEqual([(legend, [key for key, _, _ in buttons]) for legend, buttons in groups],
                         [(legend, keys) for legend, keys in GROUPS])
        for _, buttons in groups:
            for key, shown, label in buttons:
                self.assertEqual(shown, [["kbd", key], ["span", PAD_LABELS[key]]])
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


    def test_a_key_tapped_while_a_finger_drags_the_canvas_types_it_and_a_swipe_from_one_not(self):
        # On a landscape phone the pad is beside the canvas: a thumb taps a key mid-orbit.
        points = [(100, 100), (120, 110), (150, 130)]
        with page(viewport="844x390", mobile=True) as browser:
            browser.settle(1)
            shown = browser.evaluate(SHOWN)
            fingers = Fingers(browser)
            finger, = fingers.land(points[0])
            fingers.move(finger, *points[1])
            fingers.lift(*fingers.land(browser.evaluate(KEY_AT + "('l')")))
            fingers.frames += 1
            browser.wait_frames(fingers.frames)
            fingers.move(finger, *points[2])
            fingers.lift(finger)
            # A swipe that starts on a key types nothing.
            x, y = browser.evaluate(KEY_AT + "('x')")
            thumb, = fingers.land((x, y))
            fingers.move(thumb, x, y - 100, frames=0)
            fingers.lift(thumb)
            web = browser.settle(fingers.frames)
        window = window_pixels(points, shown)
        self.assertEqual(web, linux_report([("drag", 1, window[:2]), ("key", "l"),
                                            ("drag", 1, window[1:])]))

    @unittest.skipIf(WEBKIT, "WebKitGTK takes touches from a touch screen only, which Xvfb has "
                     "none of: its touches are made in the page, and for those a browser never "
                     "scrolls")
    def test_a_swipe_that_starts_on_a_key_scrolls_the_page(self):
        with page(viewport="844x390", mobile=True) as browser:
            browser.settle(1)
            fingers = Fingers(browser)
            x, y = browser.evaluate(KEY_AT + "('x')")
            thumb, = fingers.land((x, y))
            fingers.move(thumb, x, y - 100, frames=0)
            fingers.lift(thumb)
            browser.settle(1)
            self.assertGreater(browser.evaluate("scrollY"), 0)


class SmallScreens(unittest.TestCase):
    LAYOUT = """(() => {
      const canvas = document.getElementById('canvas'), c = canvas.getBoundingClientRect();
      const buttons = [...document.querySelectorAll('#pad button')].map(b => b.getBoundingClientRect());
      const pane = document.getElementById('console').getBoundingClientRect();
      const box = r => [r.left, r.top, r.right, r.bottom];
      const pad = document.getElementById('pad').getBoundingClientRect();
      return {width: innerWidth, scrolled: document.documentElement.scrollWidth,
              scale: visualViewport.scale, canvas: [c.width, c.height, canvas.width, canvas.height],
              height: innerHeight, top: c.top + scrollY, bottom: c.bottom + scrollY,
              boxes: [box(c), box(pad), box(pane)],
              smallest: Math.min(...buttons.map(r => Math.min(r.width, r.height))),
              target: [Math.min(...buttons.map(r => r.width)),
                       Math.min(...buttons.map(r => r.height))],
              left: Math.min(...buttons.map(r => r.left), pane.left, c.left),
              right: Math.max(...buttons.map(r => r.right), pane.right, c.right)};
    })()"""

    def test_the_page_fits_every_screen_with_the_canvas_at_4_to_3(self):
        for width, height in ((320, 640), (390, 844), (844, 390), (667, 375), (768, 1024),
                              (1024, 768), (1400, 700)):
            with self.subTest(screen=f"{width}x{height}"), \
                    page(viewport=f"{width}x{height}", mobile=True) as browser:
                browser.settle(1)
                layout = browser.evaluate(self.LAYOUT)
                self.assertEqual((layout["width"], layout["scrolled"], layout["scale"]),
                                 (width, width, 1))
                # The width or the height the screen leaves it, whichever is less, within the
                # 1/64 pixel the browser lays out in.
                margin = 8 if width <= 600 or height <= 500 else 16
                shown = min(800, width - 2 * margin, (height - 2 * margin) * 4 / 3)
                if shown == int(shown):
                    self.assertEqual(layout["canvas"], [shown, shown * 3 / 4, 800, 600])
                else:
                    for got, want in zip(layout["canvas"], [shown, shown * 3 / 4, 800, 600]):
                        self.assertAlmostEqual(got, want, delta=1 / 32)
                # All of the picture in view without scrolling.
                self.assertGreaterEqual(layout["top"], 0)
                self.assertLessEqual(layout["bottom"], layout["height"])
                # The canvas, the pad and the pane beside or below each other, none over another.
                for n, (left, top, right, bottom) in enumerate(layout["boxes"]):
                    for other in layout["boxes"][n + 1:]:
                        self.assertTrue(right <= other[0] or other[2] <= left or
                                        bottom <= other[1] or other[3] <= top, layout["boxes"])
                self.assertGreaterEqual(layout["smallest"], 24)
                self.assertGreaterEqual(layout["target"][0], TARGET[0])
                self.assertGreaterEqual(layout["target"][1], TARGET[1])
                self.assertGreaterEqual(layout["left"], 0)
                self.assertLessEqual(layout["right"], width)

    def test_the_heading_and_the_how_to_opened_fit_and_leave_the_canvas_in_view(self):
        # On a landscape phone the heading comes after the canvas, which fills the height.
        for width, height in ((320, 640), (390, 844), (844, 390), (667, 375), (1024, 768),
                              (1400, 700)):
            with self.subTest(screen=f"{width}x{height}"), \
                    page(viewport=f"{width}x{height}", mobile=True) as browser:
                browser.settle(1)
                before = browser.evaluate(self.LAYOUT)
                browser.evaluate("document.getElementById('how-to').open = true")
                opened = browser.evaluate(self.LAYOUT)
                about = browser.evaluate(
                    "(r => [r.left, r.right, r.width])("
                    "document.getElementById('about').getBoundingClientRect())")
                self.assertEqual((opened["width"], opened["scrolled"]), (width, width))
                self.assertGreater(about[2], 0)
                self.assertGreaterEqual(about[0], 0)
                self.assertLessEqual(about[1], width)
                self.assertGreaterEqual(before["top"], 0)
                self.assertLessEqual(before["bottom"], before["height"])
                browser.settle(1)

    # The pad's keys wholly in view.
    KEYS_IN_VIEW = """[...document.querySelectorAll('#pad button')].filter(b => {
      const r = b.getBoundingClientRect();
      return r.top >= 0 && r.bottom <= innerHeight;
    }).map(b => b.dataset.key)"""

    def test_a_scrolled_page_maps_positions_alike_and_stays_where_it_is_when_a_key_is_pressed(self):
        # Each drag's second move comes after the page scrolled on under it: a position is
        # where the canvas is now, whatever the scroll.
        points = [(40, 150), (61, 170), (90, 200)]  # where the scrolled page still shows the canvas
        for width, height, scrolls in ((844, 390, (100, 150)), (390, 844, (16, 32))):
            with self.subTest(screen=f"{width}x{height}"):
                with page(viewport=f"{width}x{height}", mobile=True) as browser:
                    browser.settle(1)
                    shown = browser.evaluate(SHOWN)
                    fingers = Fingers(browser)
                    self.assertEqual(browser.scroll(0, scrolls[0]), [0, scrolls[0]])
                    finger, = fingers.land(points[0])
                    fingers.move(finger, *points[1])
                    browser.scroll(0, scrolls[1])
                    fingers.move(finger, *points[2])
                    fingers.lift(finger)
                    browser.scroll(0, scrolls[0])
                    browser.send("move", x=points[0][0], y=points[0][1])
                    browser.send("down", button=3)
                    for n, (x, y) in enumerate(points[1:]):
                        if n:
                            browser.scroll(0, scrolls[1])
                        browser.send("move", x=x, y=y)
                        fingers.frames += 1
                        browser.wait_frames(fingers.frames)
                    browser.send("up", button=3)
                    keys = browser.evaluate(self.KEYS_IN_VIEW)[-2:]
                    for way, key in zip(("tap", "click"), keys):
                        browser.send(f"{way}_element", selector=f"#pad button[data-key='{key}']")
                        fingers.frames += 1
                        browser.wait_frames(fingers.frames)
                        self.assertEqual(browser.evaluate(
                            "[scrollX, scrollY, document.activeElement.id]"),
                            [0, scrolls[1], "canvas"], way)
                    web = browser.settle(fingers.frames)
                window = window_pixels(points, shown)
                typed = [("key", KEY_NAMES.get(key, key)) for key in keys]
                self.assertEqual(web, linux_report([("drag", 1, window), ("drag", 3, window)] +
                                                   typed))

    def test_turning_the_screen_keeps_the_buffer_and_maps_positions_on_the_canvas_as_shown(self):
        with page(viewport=PHONE, mobile=True) as browser:
            browser.settle(1)
            fingers = Fingers(browser)
            portrait = browser.evaluate(SHOWN)
            finger, = fingers.land((100, 100))
            fingers.move(finger, 150, 120)
            browser.resize(844, 390)  # turned with the finger on the glass
            landscape = browser.evaluate(SHOWN)
            fingers.move(finger, 200, 140)
            fingers.lift(finger)
            finger, = fingers.land((300, 200))
            fingers.move(finger, 320, 250)
            fingers.lift(finger)
            browser.resize(390, 844)
            finger, = fingers.land((50, 60))
            fingers.move(finger, 70, 80)
            fingers.lift(finger)
            web = browser.settle(fingers.frames)
            self.assertEqual(browser.evaluate(
                "(c => [c.width, c.height])(document.getElementById('canvas'))"), [800, 600])
        self.assertNotAlmostEqual(portrait[0], landscape[0])
        self.assertEqual(web, linux_report([
            ("drag", 1, window_pixels([(100, 100), (150, 120)], portrait) +
             window_pixels([(200, 140)], landscape)),
            ("drag", 1, window_pixels([(300, 200), (320, 250)], landscape)),
            ("drag", 1, window_pixels([(50, 60), (70, 80)], portrait)),
        ]))

    def test_positions_on_a_smaller_canvas_are_window_pixels_and_the_picture_the_same(self):
        points = [(100, 100), (101, 100), (150, 180), (373, 279), (20, 300)]
        scale = 800 / 374  # the canvas as a 390-pixel phone shows it
        window = [(math.floor(x * scale), math.floor(y * scale)) for x, y in points]
        with page(viewport=PHONE, mobile=True) as browser:
            # The start-up frame's picture, once it is drawn.
            browser.settle(1)
            picture = browser.evaluate("document.getElementById('canvas').toDataURL()")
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
