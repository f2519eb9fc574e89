"""Start-up faults: with no X server to reach, GLUT says so and the viewer exits at once."""

import os
import subprocess
import time
import unittest

from xsession import SANITIZER_REPORT


class NoDisplay(unittest.TestCase):
    def test_unreachable_display_exits_non_zero_with_gluts_message(self):
        for display in (":2147", "127.0.0.1:63"):
            env = dict(os.environ, DISPLAY=display)
            started = time.monotonic()
            result = subprocess.run([os.environ["ORVANTA_BINARY"]], env=env, capture_output=True,
                                    text=True, timeout=20, stdin=subprocess.DEVNULL)
            elapsed = time.monotonic() - started
            self.assertNotEqual(result.returncode, 0)
            self.assertIn("failed to open display", result.stderr)
            self.assertNotIn(SANITIZER_REPORT, result.stderr)
            self.assertEqual(result.stdout, "")
            self.assertLess(elapsed, 10.0)


if __name__ == "__main__":
    unittest.main()
