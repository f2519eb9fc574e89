"""The real binary's own options, with no display at all: what each command line prints, on which
stream, and the exit status; every other argument still reaches GLUT."""

import os
import unittest

from wine_prefix import WINDOWS, headless_wine_prefix
from xsession import run_once, viewer
from xview import XServer

VERSION = os.environ["ORVANTA_VERSION"]
ORDER = os.environ["ORVANTA_COORDINATE_ORDER"]
POLE = {"primary": "(0, 0, 1, 0)", "alternate": "(0, 0, 0, 1)"}[ORDER]
VERSION_TEXT = f"orvanta {VERSION}\n{ORDER} build: meridians from the pole {POLE}\n"


def unknown(option):
    return f"orvanta: unknown option '{option}' (try 'orvanta --help')\n"


class Options(unittest.TestCase):
    def test_each_command_line_answers_without_a_display(self):
        cases = [  # arguments, status, stdout (None: the usage), stderr
            (["--help"], 0, None, ""),
            (["-h"], 0, None, ""),
            (["-sync", "--help", "--foo"], 0, None, ""),
            (["--version"], 0, VERSION_TEXT, ""),
            (["-display", ":7", "--version"], 0, VERSION_TEXT, ""),
            (["--foo"], 2, "", unknown("--foo")),
            (["-iconic", "--bar=1", "--help"], 2, "", unknown("--bar=1")),
        ]
        with headless_wine_prefix() as prefix:
            for args, status, out, err in cases:
                with self.subTest(args=args):
                    result = run_once(*args, prefix=prefix)
                    self.assertEqual(result.returncode, status, result.stderr)
                    self.assertEqual(result.stderr, err)
                    if out is None:
                        self.assertTrue(result.stdout.startswith("Usage: orvanta "), result.stdout)
                        self.assertIn("\nKeys (", result.stdout)
                        self.assertIn("  q Q ", result.stdout)
                        self.assertIn("  -display NAME ", result.stdout)
                    else:
                        self.assertEqual(result.stdout, out)

    def test_glut_options_still_reach_glut(self):
        first_line = "Projection Vector (x,y,z,q) (0.5 , 0.5 , 0.5 , 1)"
        with XServer() as server:
            if WINDOWS:
                # GLUT for Windows takes -display and its name, and ignores them.
                args, env = ["-display", ":2147", "-gldebug"], {}
            else:
                # The viewer opens on the -display given, with DISPLAY unset.
                args, env = ["-display", server.display, "-sync", "-gldebug"], {"DISPLAY": ""}
            with viewer(args=args, server=server, env=env) as running:
                self.assertEqual(running.settle(1)[0][1], first_line)
        if not WINDOWS:
            # An unreachable -display is GLUT's error, as before there were options of our own.
            result = run_once("-display", ":2147")
            self.assertEqual(result.returncode, 1)
            self.assertIn("failed to open display", result.stderr)
            self.assertEqual(result.stdout, "")

if __name__ == "__main__":
    unittest.main()
