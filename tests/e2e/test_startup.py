"""Start-up faults: with no X server to reach, GLUT says so and the viewer exits at once with
status 1."""

import time
import unittest

from wine_prefix import WINDOWS
from xsession import SANITIZER_REPORT, run_once

# freeglut's words: on X11 it cannot open the display; on Windows (under Wine) the window fails.
NO_DISPLAY_MESSAGE = "Failed to create a window" if WINDOWS else "failed to open display"


class NoDisplay(unittest.TestCase):
    def test_unreachable_display_exits_non_zero_with_gluts_message(self):
        for display in (":2147", "127.0.0.1:63"):
            started = time.monotonic()
            result = run_once(env={"DISPLAY": display}, timeout=20)
            elapsed = time.monotonic() - started
            self.assertEqual(result.returncode, 1)
            self.assertIn(NO_DISPLAY_MESSAGE, result.stderr)
            self.assertNotIn(SANITIZER_REPORT, result.stderr)
            self.assertEqual(result.stdout, "")
            self.assertLess(elapsed, 10.0)


if __name__ == "__main__":
    unittest.main()
