"""The page itself in Chromium, Firefox and WebKit: the first frame's picture against the README's, the
title and the canvas, the keyboard focus, the report pane and its saved file, the saved picture,
the heading and the how-to, events that make no frame, the WebGL buffers the layer holds, and the
sentence shown where there is no WebGL. With ORVANTA_WEBGL=1 every page runs with WebGL 2
refused, so the layer takes its WebGL 1 path."""

import base64
import os
import re
import tempfile
import unittest

from browser import page as browser_page
from page_icons import ICONS, PAGE_ICONS
from player import FAR_AWAY, play
from report_model import Model
from vocabulary import (BLUE, GREEN, GRID_GREY, HEIGHT, MAGENTA, RED, TITLE, WIDTH,
                        png_image)
from webgl_probes import COUNT_BUFFER_BYTES, REFUSE_WEBGL2
from xsession import viewer

README_PICTURE = os.path.join(os.environ["ORVANTA_SOURCE_DIR"], "docs", "images",
                              os.environ["ORVANTA_COORDINATE_ORDER"] + ".png")
NATIVE = os.environ.get("ORVANTA_NATIVE_BINARY", "")
# Chromium's software renderer (SwiftShader) and Mesa's llvmpipe place a few line pixels
# differently; measured: 535 of the 480,000 in the first frame of the primary order.
PIXEL_TOLERANCE = 1000
# The other pictures have more lines to place (the grid's 120 among them); measured: up to 908.
STATE_TOLERANCE = 1500
WEBGL1 = os.environ.get("ORVANTA_WEBGL") == "1"
BUFFER_LIMIT = 32 << 20  # bytes of WebGL buffers the layer may hold at the finest step
STEPS = 11  # from the start-up step to the finest, 360 x 360 strips of 181 vertices


# The picture the save button hands to the browser to download: [base64 PNG, name, type].
SAVE_PICTURE = """new Promise(resolve => {
  URL.createObjectURL = blob => {
    blob.arrayBuffer().then(bytes => {
      let text = '';
      for (const byte of new Uint8Array(bytes)) text += String.fromCharCode(byte);
      resolve([btoa(text), window.savedAs, blob.type]);
    });
    return 'blob:saved';
  };
  HTMLAnchorElement.prototype.click = function () { window.savedAs = this.download; };
  document.getElementById('save-picture').click();
})"""
# The how-to's tables as a reader sees them: {table id: [[cell text, ...], ...]}.
HOW_TO = """Object.fromEntries([...document.querySelectorAll('#how-to table')].map(t => [t.id,
  [...t.tBodies[0].rows].map(r => [...r.cells].map(c => c.textContent))]))"""


def readme_table(header):
    """The rows of the README's table whose header row starts so, each its cells with the
    backticks removed; shell_test's Bindings tests hold its first two columns to the code's."""
    rows, in_table = [], False
    with open(os.path.join(os.environ["ORVANTA_SOURCE_DIR"], "README.md")) as readme:
        for line in readme:
            if line.startswith(header):
                in_table = True
                next(readme)  # the separator row
            elif in_table and line.startswith("|"):
                rows.append(line.strip().strip("|").replace("`", "").split(" | "))
            elif in_table:
                break
    return [[cell.strip() for cell in row] for row in rows]


def page(before=None, **options):
    """The page in a browser of its own, with WebGL 2 refused where ORVANTA_WEBGL=1."""
    scripts = (REFUSE_WEBGL2 if WEBGL1 else "") + (before or "")
    return browser_page(before=scripts or None, **options)


class FirstFrame(unittest.TestCase):
    def test_first_frame_is_the_readme_picture_within_the_tolerance(self):
        with page() as browser:
            frames = browser.settle(1)
            self.assertEqual(frames, [Model().frame()])
            picture = browser.screenshot()
        readme = png_image(README_PICTURE)
        differing = picture.differing(readme)
        print(f"\n{differing} of {WIDTH * HEIGHT} pixels differ from {README_PICTURE}", flush=True)
        self.assertLessEqual(differing, PIXEL_TOLERANCE)

    def test_pictures_match_the_linux_build(self):
        """The marker's coloured component lines, the grid, the wide axes with their cones from
        another side, and the picture without the hypersphere."""
        states = [("components", [("key", "b")]),
                  ("grid and orbit", [("key", "x"), ("drag", 1, [(400, 300), (250, 380)])]),
                  ("no hypersphere, zoomed", [("key", "v"), ("key", "b"),
                                              ("drag", 3, [(400, 300), (400, 260)])])]
        for name, events in states:
            pictures = []
            for start in (lambda: viewer(binary=NATIVE), page):
                with start() as target:
                    target.settle(1)
                    target.settle(play(target, events, 1))
                    pictures.append(target.screenshot())
            # Each colour where it belongs: a line of the wrong colour moves few pixels.
            for colour, label in ((RED, "red"), (GREEN, "green"), (BLUE, "blue"),
                                  (MAGENTA, "magenta"), (GRID_GREY, "grid grey")):
                web, desktop = (picture.count(colour) for picture in reversed(pictures))
                self.assertLessEqual(abs(web - desktop), max(30, desktop // 10),
                                     f"{name}: {label} pixels {web}, on Linux {desktop}")
            differing = pictures[0].differing(pictures[1])
            print(f"\n{name}: {differing} pixels differ from the Linux build's", flush=True)
            self.assertLessEqual(differing, STATE_TOLERANCE, name)


class Page(unittest.TestCase):
    def test_title_canvas_and_keyboard_focus(self):
        with page() as browser:
            browser.settle(1)
            self.assertRegex(browser.evaluate("document.title"), TITLE)
            self.assertEqual(browser.evaluate(
                "(() => { const c = document.getElementById('canvas'), r = c.getBoundingClientRect();"
                " return [c.width, c.height, r.width, r.height]; })()"), [800, 600, 800, 600])
            self.assertEqual(browser.evaluate("document.activeElement.id"), "canvas")
            # Once the button has the focus the keys are not the viewer's; a click gives them back.
            browser.evaluate("document.getElementById('save').focus()")
            browser.key("q")
            browser.settle(1)
            browser.send("click", x=400, y=300)
            self.assertEqual(browser.evaluate("document.activeElement.id"), "canvas")
            browser.key("q")
            self.assertEqual(browser.settle(2)[-1][1],
                             "Projection Vector (x,y,z,q) (0.6 , 0.5 , 0.5 , 1)")
            # A real click on the save button hands the keyboard back to the canvas at once.
            x, y = browser.evaluate(
                "(() => { URL.createObjectURL = () => 'blob:saved';"
                " const b = document.getElementById('save').getBoundingClientRect(),"
                " c = document.getElementById('canvas').getBoundingClientRect();"
                " return [b.x + b.width / 2 - c.x, b.y + b.height / 2 - c.y]; })()")
            browser.send("click", x=round(x), y=round(y))
            self.assertEqual(browser.evaluate("document.activeElement.id"), "canvas")
            browser.key("q")
            self.assertEqual(browser.settle(3)[-1][1],
                             "Projection Vector (x,y,z,q) (0.7 , 0.5 , 0.5 , 1)")

    def test_a_tab_and_a_home_screen_show_the_icon_and_nothing_asked_for_is_missing(self):
        # A browser asks for the tab's icon once the page has loaded (/favicon.ico where the
        # page names none); a home screen takes the largest PNG, iOS its apple-touch-icon.
        with page() as browser:
            browser.settle(1)
            more = browser.asked_for_more()
            self.assertTrue(more, "the browser asked for no icon")
            self.assertEqual(browser.problems(), [])
            self.assertEqual(browser.evaluate(ICONS), PAGE_ICONS)

    def test_presses_releases_and_keys_that_type_nothing_make_no_frame(self):
        with page() as browser:
            browser.settle(1)
            for button in (1, 2, 3):
                browser.send("move", x=300, y=200)
                browser.send("down", button=button)
                browser.send("up", button=button)
            browser.wheel()
            for key in ("Up", "Shift_L", "F2"):
                browser.key(key)
            browser.settle(1)
            # Neither the right button's menu nor the middle button's paste or scrolling.
            for kind in ("contextmenu", "auxclick"):
                self.assertTrue(browser.evaluate(
                    f"(() => {{ const e = new MouseEvent('{kind}', {{cancelable: true}});"
                    " document.getElementById('canvas').dispatchEvent(e);"
                    " return e.defaultPrevented; })()"), kind)

    def test_the_keys_it_types_are_kept_from_the_browser_and_the_rest_left_to_it(self):
        # Kept: Tab would take the focus away, the blank scroll, Backspace go back. Left: Control
        # and Meta combinations are the browser's shortcuts, and keys that type nothing its own.
        cases = [("q", True), ("Tab", True), ("space", True), ("BackSpace", True),
                 ("ctrl+a", False), ("super+a", False), ("Up", False)]
        with page() as browser:
            browser.settle(1)
            browser.evaluate(
                "(() => { window.defaults = []; window.addEventListener('keydown', (e) => {"
                " if (!['Control', 'Meta'].includes(e.key)) defaults.push(e.defaultPrevented); });"
                " })()")
            browser.key(*[name for name, _ in cases])
            browser.settle(1 + 6)  # a frame each but Up's
            self.assertEqual(dict(zip((name for name, _ in cases), browser.evaluate("defaults"))),
                             dict(cases))

    def test_a_move_that_leaves_the_pointer_where_it_was_makes_no_frame(self):
        # As Chromium sends twice when a drag leaves its window: one frame a motion, as on X.
        with page() as browser:
            browser.settle(1)
            browser.send("move", x=300, y=200)
            browser.send("down", button=1)
            for x in (300, 310, 310, 320):
                browser.send("move", x=x, y=200)
            browser.send("up", button=1)
            browser.settle(3)  # the start-up frame, then 310 and 320

    def test_pane_shows_the_report_and_saves_all_of_it(self):
        with page() as browser:
            # Keys that come before the program has started are no one's.
            browser.settle(1)
            browser.key("q", "x", "o")
            frames = browser.settle(4)
            report = [line for frame in frames for line in frame]
            pane = browser.evaluate(
                "new Promise(r => requestAnimationFrame(() => r("
                "document.getElementById('report').textContent)))")
            self.assertEqual(pane.split("\n"), report + [""])
            self.assertEqual(browser.evaluate(
                "getComputedStyle(document.getElementById('report')).fontFamily"), "monospace")
            saved = browser.evaluate("""new Promise(resolve => {
                URL.createObjectURL = blob => { blob.text().then(resolve); return 'blob:saved'; };
                HTMLAnchorElement.prototype.click = function () { window.savedAs = this.download; };
                document.getElementById('save').click();
            })""")
            self.assertEqual(saved, "\n".join(report) + "\n")
            self.assertEqual(browser.evaluate("window.savedAs"), "orvanta-report.txt")

    def test_the_saved_picture_is_the_canvas_as_drawn_and_saving_draws_nothing(self):
        events = [("key", "b"), ("key", "x"), ("drag", 1, [(400, 300), (330, 340), (300, 380)]),
                  ("key", "q")]
        with page() as browser:
            browser.settle(1)
            first = browser.screenshot()
            frames = browser.settle(play(browser, events, 1))
            shown = browser.screenshot()
            png, name, kind = browser.evaluate(SAVE_PICTURE)
            # No frame and no line: what was written before the save is all there is.
            self.assertEqual(browser.settle(len(frames)), frames)
            self.assertEqual(browser.evaluate("Module.reportLines().length"),
                             sum(len(frame) for frame in frames))
            self.assertEqual(browser.evaluate("document.activeElement.id"), "canvas")
        self.assertEqual((name, kind), ("orvanta-picture.png", "image/png"))
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, name)
            with open(path, "wb") as file:
                file.write(base64.b64decode(png))
            saved = png_image(path)
        self.assertEqual((saved.width, saved.height), (WIDTH, HEIGHT))
        self.assertEqual(saved.differing(shown), 0)
        # The picture after the keys and the drag, not the first one: the grid is in it.
        self.assertGreater(saved.differing(first), 1000)
        self.assertGreater(saved.count(GRID_GREY), first.count(GRID_GREY) + 1000)

    def test_pane_keeps_the_last_ten_thousand_lines(self):
        with page() as browser:
            browser.settle(1)
            kept = browser.evaluate("""new Promise(resolve => {
                for (let n = 0; n < 12000; n++) Module.print('line ' + n);
                requestAnimationFrame(() => {
                  const pane = document.getElementById('report');
                  const text = pane.textContent.split('\\n');
                  resolve([text.length - 1, text[text.length - 2], Module.reportLines().length,
                           pane.scrollTop + pane.clientHeight >= pane.scrollHeight - 4]);
                });
            })""")
            self.assertGreaterEqual(kept[0], 10000)
            self.assertLess(kept[0], 12008)
            self.assertEqual(kept[1], "line 11999")
            self.assertEqual(kept[2], 12008)
            self.assertTrue(kept[3], "the pane shows its latest line")

    def test_lines_over_many_frames_keep_the_pane_to_ten_thousand_and_all_for_the_save(self):
        # 500 lines an animation frame, as a long session writes them: the pane drops its oldest
        # lines frame by frame, the saved report keeps every one.
        with page() as browser:
            first = browser.settle(1)[0]
            pane, saved = browser.evaluate("""new Promise(resolve => {
                let n = 0;
                function some() {
                  for (let k = 0; k < 500; k++) Module.print('line ' + n++);
                  if (n < 15000) { requestAnimationFrame(some); return; }
                  requestAnimationFrame(() => {
                    const pane = document.getElementById('report').textContent;
                    URL.createObjectURL = blob => {
                      blob.text().then(saved => resolve([pane, saved]));
                      return 'blob:saved';
                    };
                    document.getElementById('save').click();
                  });
                }
                requestAnimationFrame(some);
            })""")
        written = first + [f"line {n}" for n in range(15000)]
        self.assertEqual(saved, "\n".join(written) + "\n")
        shown = pane.split("\n")[:-1]
        self.assertGreaterEqual(len(shown), 10000)
        self.assertLess(len(shown), 10500)
        self.assertEqual(shown, written[-len(shown):])

    def test_the_context_is_webgl_2_or_webgl_1_where_webgl_2_is_refused(self):
        with page() as browser:
            browser.settle(1)
            # A canvas answers getContext only for the kind of context it already has.
            version = browser.evaluate(
                "document.getElementById('canvas').getContext('webgl') ? 1 : 2")
        self.assertEqual(version, 1 if WEBGL1 else 2)

    def test_the_finest_step_holds_at_most_32_mib_of_buffers_a_coarser_one_gives_them_back(self):
        # The finest step draws 282 MB of vertices a frame (23 batches of 12 MB); the layer streams
        # them through a few buffers, which a coarser step, with smaller batches, gives back.
        # The buffers hold the same vertices wherever the camera is: it steps from far away.
        with page(before=COUNT_BUFFER_BYTES) as browser:
            browser.settle(1)
            browser.settle(play(browser, FAR_AWAY, 1))
            for key in ["l"] * STEPS + ["z"] + ["o"] * STEPS:  # z redraws the finest step
                count = browser.frame_count()
                browser.key(key)
                browser.wait_frames(count + 1, timeout=300)
                if key == "z":
                    finest = browser.evaluate("bufferBytes")
                    self.assertEqual(browser.last_frame()[-3], "Number of meridians 360")
            coarse = browser.evaluate("bufferBytes")
            self.assertEqual(browser.last_frame()[-3], "Number of meridians 20")
        # The most held at once since the page opened, its finest step among them: at least one
        # batch, so the count is the layer's.
        self.assertGreaterEqual(finest["peak"], 12 << 20)
        self.assertLessEqual(finest["peak"], BUFFER_LIMIT)
        self.assertLessEqual(finest["live"], BUFFER_LIMIT)
        self.assertLess(coarse["live"], 1 << 20)


class About(unittest.TestCase):
    def test_the_heading_says_what_it_shows_and_the_how_to_is_the_key_table_a_tap_away(self):
        with page() as browser:
            browser.settle(1)
            heading, sentence, closed = browser.evaluate(
                "[document.querySelector('h1').textContent, document.getElementById('what')"
                ".textContent, document.getElementById('how-to').getBoundingClientRect().height]")
            browser.send("click_element", selector="#how-to summary")
            tables = browser.evaluate(HOW_TO)
            opened = browser.evaluate(
                "[...document.querySelectorAll('#how-to tr')].every(r => r.getClientRects().length)"
                " && document.getElementById('how-to').getBoundingClientRect().height")
            # Opening it is no input for the viewer.
            browser.settle(1)
        self.assertEqual(heading, "Orvanta")
        self.assertIn("four-dimensional unit hypersphere", re.sub(r"\s+", " ", sentence))
        self.assertEqual(tables, {"mouse": readme_table("| Mouse | Action |"),
                                  "keys": [row[:2] for row in readme_table("| Keys | Action |")]})
        self.assertEqual(len(tables["keys"]), 16)
        self.assertGreater(opened, closed + 200, "the how-to's rows are shown once it is opened")


class WithoutWebGL(unittest.TestCase):
    def test_the_page_says_so_in_one_sentence(self):
        with page(no_webgl=True) as browser:
            sentence = browser.evaluate("""new Promise(resolve => {
                const wait = () => {
                  const failure = document.getElementById('failure');
                  if (failure.textContent) resolve([failure.textContent,
                      getComputedStyle(failure).display,
                      getComputedStyle(document.getElementById('canvas')).display]);
                  else setTimeout(wait, 50);
                };
                wait();
            })""")
            self.assertEqual(sentence, [
                "Orvanta cannot start: this browser has WebGL turned off or does not support it.",
                "block", "none"])
            self.assertEqual(browser.frames(), [])

    def test_a_shader_program_that_does_not_link_is_said_with_its_log(self):
        refuse = """for (const proto of [WebGLRenderingContext.prototype,
                                       WebGL2RenderingContext.prototype]) {
          const parameter = proto.getProgramParameter;
          proto.getProgramParameter = function (program, name) {
            return name === this.LINK_STATUS ? false : parameter.call(this, program, name);
          };
          proto.getProgramInfoLog = () => "seeded link failure";
        }"""
        with page(before=refuse) as browser:
            sentence = browser.evaluate("""new Promise(resolve => {
                const wait = () => {
                  const failure = document.getElementById('failure');
                  if (failure.textContent) resolve(failure.textContent); else setTimeout(wait, 50);
                };
                wait();
            })""")
            self.assertIn("WebGL", sentence)
            self.assertIn("orvanta: WebGL refused to link the shader program: seeded link failure",
                          browser.warnings())
            self.assertEqual(browser.frames(), [])


if __name__ == "__main__":
    unittest.main()
