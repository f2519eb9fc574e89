"""A lost WebGL context, made so with WEBGL_lose_context: the viewer goes on without it, frame
by frame, handing nothing to WebGL; once the browser gives the context back the page draws the
picture of a page never lost in one frame; a context never given back is said in one sentence."""

import unittest

from browser import page
from player import play

# Calls of the page's WebGL context, counted in window.webglCalls.
COUNT_CALLS = """
window.webglCalls = 0;
for (const proto of [WebGLRenderingContext.prototype, WebGL2RenderingContext.prototype]) {
  for (const name of Object.getOwnPropertyNames(proto)) {
    const made = Object.getOwnPropertyDescriptor(proto, name);
    if (typeof made.value !== "function" || name === "constructor") continue;
    proto[name] = function () { window.webglCalls++; return made.value.apply(this, arguments); };
  }
}
"""

# Loses or restores the context through WEBGL_lose_context (taken while the context is there) and
# waits for the page's event, which the page's own handler has seen by then; the calls of WebGL
# counted so far.
CHANGE_CONTEXT = """(change => new Promise((resolve, reject) => {
  const canvas = document.getElementById('canvas');
  if (!window.loseContext) {
    const gl = canvas.getContext('webgl2') || canvas.getContext('webgl');
    window.loseContext = gl.getExtension('WEBGL_lose_context');
  }
  const event = change === 'loseContext' ? 'webglcontextlost' : 'webglcontextrestored';
  const late = setTimeout(() => reject(new Error('no ' + event + ' event after ' + change)), 10000);
  canvas.addEventListener(event, () => { clearTimeout(late); resolve(window.webglCalls); },
                          {once: true});
  window.loseContext[change]();
}))"""

# What the page shows in the canvas's place: [the sentence, its display, the canvas's display].
SHOWN = """(() => {
  const failure = document.getElementById('failure');
  return [failure.textContent, getComputedStyle(failure).display,
          getComputedStyle(document.getElementById('canvas')).display];
})()"""

NEVER_RESTORED = ("Orvanta cannot draw any more: the browser took its WebGL away and has not "
                  "given it back; save the report if you want it, then reload the page.")
GIVES_UP_AFTER = 5.0  # seconds in view, as the page waits

# Keys and drags while the context is lost: the finer step draws in several batches, the grid
# and the marker's component lines in more draws, the axes in wide lines.
FIRST = [("key", "b"), ("key", "x"), ("drag", 1, [(400, 300), (350, 330), (300, 380)]),
         ("key", "l"), ("key", "q")]
SECOND = [("key", "c"), ("key", "o"), ("key", "o"), ("drag", 1, [(300, 300), (420, 240)]),
          ("key", "period"), ("key", "c")]


def lose(browser):
    return browser.evaluate(CHANGE_CONTEXT + "('loseContext')")


def restore(browser):
    return browser.evaluate(CHANGE_CONTEXT + "('restoreContext')")


class LostContext(unittest.TestCase):
    def assert_same_picture(self, picture, expected, when):
        self.assertEqual(picture.differing(expected), 0,
                         f"pixels {when} that differ from a page never lost")

    def test_a_restored_context_gives_back_the_picture_of_a_page_never_lost(self):
        with page() as browser:
            browser.settle(1)
            first = browser.settle(play(browser, FIRST, 1))
            pictures = [browser.screenshot()]
            frames = browser.settle(play(browser, SECOND, len(first)))
            pictures.append(browser.screenshot())
        with page(before=COUNT_CALLS) as browser:
            browser.settle(1)
            count = 1
            for events, picture in zip((FIRST, SECOND), pictures):
                calls = lose(browser)
                self.assertGreater(calls, 0, "no WebGL call counted")
                count = play(browser, events, count)
                self.assertEqual(browser.evaluate("webglCalls"), calls,
                                 "calls that reached WebGL while the context was lost")
                restore(browser)
                count += 1
                browser.settle(count)
                self.assertEqual(browser.screenshot().differing(picture), 0,
                                 "pixels after the restore that differ from a page never lost")
            restored = browser.frames()
            self.assertEqual(browser.problems(), [])
            # Restored in time: the page never gives it up.
            self.assertEqual(browser.evaluate(
                "new Promise(r => setTimeout(() => r(%s), %d))" % (SHOWN, GIVES_UP_AFTER * 1200)),
                ["", "none", "block"])
        # Every frame of the input, and after each restore one frame of the picture as it stands.
        n = len(first)
        self.assertEqual(restored, frames[:n] + [frames[n - 1]] + frames[n:] + [frames[-1]])

    def test_a_context_never_given_back_is_said_and_the_viewer_goes_on(self):
        with page() as browser:
            browser.settle(1)
            lose(browser)
            browser.key("q")
            browser.settle(2)
            self.assertEqual(browser.evaluate(SHOWN)[0], "")
            sentence = browser.evaluate(
                """new Promise(resolve => {
                  const wait = () => {
                    const failure = document.getElementById('failure');
                    if (failure.textContent) resolve(%s); else setTimeout(wait, 50);
                  };
                  wait();
                })""" % SHOWN)
            self.assertEqual(sentence, [NEVER_RESTORED, "block", "none"])
            # The canvas is out of sight, and the keyboard with it; the pad types on.
            browser.evaluate("document.querySelector('#pad button[data-key=\"q\"]').click()")
            self.assertEqual(browser.settle(3)[-1][1],
                             "Projection Vector (x,y,z,q) (0.7 , 0.5 , 0.5 , 1)")
            # Given back after all: the canvas in its place again, and its picture.
            restore(browser)
            browser.settle(4)
            self.assertEqual(browser.evaluate(SHOWN), ["", "none", "block"])
            self.assertEqual(browser.evaluate("document.activeElement.id"), "canvas")

    def test_the_page_gives_up_only_after_it_has_been_in_view_that_long(self):
        hide = """(state => {
          Object.defineProperty(document, 'visibilityState', {value: state, configurable: true});
          document.dispatchEvent(new Event('visibilitychange'));
        })"""
        with page() as browser:
            browser.settle(1)
            browser.evaluate(hide + "('hidden')")
            lose(browser)
            shown = browser.evaluate(
                "new Promise(r => setTimeout(() => r(%s), %d))" % (SHOWN, GIVES_UP_AFTER * 1500))
            self.assertEqual(shown[0], "", "given up while the page was out of view")
            browser.evaluate(hide + "('visible')")
            shown = browser.evaluate(
                "new Promise(r => setTimeout(() => r(%s), %d))" % (SHOWN, GIVES_UP_AFTER * 700))
            self.assertEqual(shown[0], "", "given up before the page had been in view that long")
            shown = browser.evaluate(
                "new Promise(r => setTimeout(() => r(%s), %d))" % (SHOWN, GIVES_UP_AFTER * 500))
            self.assertEqual(shown[0], NEVER_RESTORED)


if __name__ == "__main__":
    unittest.main()
