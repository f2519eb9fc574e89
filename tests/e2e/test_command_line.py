"""The real binary's own options, with no display at all: what each command line prints, on which
stream, and the exit status; every other argument still reaches GLUT."""

import os
import random
import struct
import unittest

from report_model import Model
from wine_prefix import WINDOWS, headless_wine_prefix
from xsession import run_once, viewer
from xview import XServer

VERSION = os.environ["ORVANTA_VERSION"]
ORDER = os.environ["ORVANTA_COORDINATE_ORDER"]
POLE = {"primary": "(0, 0, 1, 0)", "alternate": "(0, 0, 0, 1)"}[ORDER]
VERSION_TEXT = f"orvanta {VERSION}\n{ORDER} build: meridians from the pole {POLE}\n"


REFUSED_VIEW = "orvanta: --view needs a view text of this version (try 'orvanta --help')\n"


def view_text(model, azimuth=-2.2, elevation=-1.1):
    """The view text of a model's state, written here from the text's layout alone."""
    def hexes(*values):
        return "".join("-%08x" % struct.unpack("<I", struct.pack("<f", v))[0] for v in values)
    flags = (model.hypersphere, model.components, 0, model.grid, model.axes)
    return (f"v1-{model.step_index}-" + "".join(map(str, flags)) +
            hexes(*model.v, model.global_step, *model.eye, *model.center, 0.0, 1.0, 0.0, azimuth,
                  elevation))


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

class Views(unittest.TestCase):
    def test_a_view_opens_at_the_sessions_next_frame_and_next_drag(self):
        keys = ["q", "q", "w", "F", "o", "o", "x", "b", "period", "less", "less"]
        pans = [(400, 300), (431, 300), (431, 252), (380, 270)]
        zooms = [(400, 300), (400, 290), (400, 282)]
        orbit = [(400, 300), (360, 330), (330, 331)]
        model = Model()
        with XServer() as server:
            with viewer(server=server) as running:
                running.settle(1)
                for key in keys:
                    running.key(key)
                    model.key(key if len(key) == 1 else {"period": ".", "less": "<"}[key])
                # Every key's frame drawn before the drags: on Windows a drag sends each move once
                # the frame before it is written, and a key's late frame taken for a move's would
                # let two moves merge into one.
                running.wait_frames(1 + len(keys))
                events = running.drag(2, pans)
                for (x0, y0), (x1, y1) in zip(pans, pans[1:]):
                    model.pan(x0 - x1, y0 - y1)
                events += running.drag(3, zooms)
                for (_, y0), (_, y1) in zip(zooms, zooms[1:]):
                    model.zoom(y0 - y1)
                count = 1 + len(keys) + events
                original = running.settle(count)[-1]
                picture = running.screenshot().pixels
                after = running.settle(count + running.drag(1, orbit))[count:]
            self.assertEqual(original, model.frame())
            with viewer(server=server, args=["--view", view_text(model)]) as reopened:
                self.assertEqual(reopened.settle(1)[0], original)
                self.assertTrue(reopened.screenshot().pixels == picture, "the first picture")
                self.assertEqual(reopened.settle(1 + reopened.drag(1, orbit))[1:], after)

    def test_fuzzed_views_are_refused_with_one_line(self):
        start = view_text(Model())
        self.assertEqual(start, "v1-11-10001-3f000000-3f000000-3f000000-3f800000-00000000-"
                         "bfcccccd-40a00000-40000000-00000000-00000000-00000000-00000000-"
                         "3f800000-00000000-c00ccccd-bf8ccccd")
        chosen = random.Random(20270102)
        texts = ["", "v1", start.upper(), start + "-", start.replace("-10001-", "-10101-"),
                 start.replace("-11-", "-22-"), start.replace("bf8ccccd", "bfcccccd")]
        # Edits that never leave a view: a character no view text holds there, a digit more or
        # less in a part.
        while len(texts) < 24:
            at = chosen.randrange(len(start))
            edit = chosen.randrange(3)
            if edit == 0:
                text = start[:at] + chosen.choice("gGABCDEFXV _.~%") + start[at + 1:]
            elif edit == 1:
                text = start[:at] + chosen.choice("0123456789abcdef") + start[at:]
            else:
                text = start[:at] + start[at + 1:]
            if start[at:at + 1] != "-" and start[at - 1:at] != "-" or edit == 0:
                texts.append(text)
        with headless_wine_prefix() as prefix:
            for text in texts:
                with self.subTest(text=text):
                    result = run_once("--view", text, prefix=prefix)
                    self.assertEqual(result.returncode, 2)
                    self.assertEqual(result.stderr, REFUSED_VIEW)
                    self.assertEqual(result.stdout, "")


if __name__ == "__main__":
    unittest.main()
