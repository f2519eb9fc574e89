"""Start-up faults: with no X server to reach, GLUT says so and the viewer exits at once with
status 1."""

import os
import subprocess
import time
import unittest

from xsession import SANITIZER_REPORT, WINDOWS, command, private_wine_prefix

# freeglut's words: on X11 it cannot open the display; on Windows (under Wine) the window fails.
NO_DISPLAY_MESSAGE = "Failed to create a window" if WINDOWS else "failed to open display"


class NoDisplay(unittest.TestCase):
    def test_unreachable_display_exits_non_zero_with_gluts_message(self):
        for display in (":2147", "127.0.0.1:63"):
            with private_wine_prefix() as prefix:
                env = dict(os.environ, DISPLAY=display, **prefix)
                started = time.monotonic()
                result = subprocess.run(command(), env=env, capture_output=True,
                                        text=True, timeout=20, stdin=subprocess.DEVNULL)
                elapsed = time.monotonic() - started
            self.assertEqual(result.returncode, 1)
            self.assertIn(NO_DISPLAY_MESSAGE, result.stderr)
            self.assertNotIn(SANITIZER_REPORT, result.stderr)
            self.assertEqual(result.stdout, "")
            self.assertLess(elapsed, 10.0)


if __name__ == "__main__":
    unittest.main()
