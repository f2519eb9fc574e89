"""The real window under Xvfb: title, size, first frame's report and its pixels."""

import os
import subprocess
import sys
import tempfile
import unittest

from glu_projection import RESET_EYE, project
from report_model import Model
from vocabulary import (BLACK, BLUE, GREEN, GRID_GREY, HEIGHT, MAGENTA, RED, TITLE, WHITE,
                        WIDTH, png_image)
from wine_prefix import WINDOWS, frame_extents
from xsession import ARCHITECTURE, WINDOW_X, WINDOW_Y, mesa_version, viewer

# arm64's libGLU forms gluLookAt's matrix with fused multiply-adds, so the last bits of the
# modelview matrix, and one or two pixels, differ from amd64's: arm64 has pictures of its own.
README_PICTURE = os.path.join(os.environ["ORVANTA_SOURCE_DIR"], "docs", "images",
                              os.environ["ORVANTA_COORDINATE_ORDER"] +
                              ("-arm64" if ARCHITECTURE == "aarch64" else "") + ".png")
# The pictures are made with Debian 12's Mesa, and there each first frame is its picture pixel for
# pixel. Another Mesa's llvmpipe may settle otherwise the ties of a line that passes within a
# thousandth of a pixel of halfway between two pixel centres (Mesa 25.0: 1 to 4 pixels a frame,
# each a wireframe pixel moved to its neighbour's place): there at most OTHER_MESA_PIXELS may
# differ, each an edge's pixel moved by one.
PICTURES_MESA = "22.3"
OTHER_MESA_PIXELS = 6
XVIEW = os.path.join(os.environ["ORVANTA_SOURCE_DIR"], "scripts", "lib", "xview.py")


class FirstFrame(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._context = viewer()
        cls.viewer = cls._context.__enter__()
        cls.image = cls.viewer.screenshot()

    @classmethod
    def tearDownClass(cls):
        cls._context.__exit__(None, None, None)

    def test_window_title_size_and_position(self):
        title, geometry = self.viewer.geometry()
        self.assertRegex(title, TITLE)
        self.assertEqual((geometry["Width"], geometry["Height"]), (WIDTH, HEIGHT))
        left, top = frame_extents()
        self.assertEqual((geometry["Absolute upper-left X"], geometry["Absolute upper-left Y"]),
                         (WINDOW_X + left, WINDOW_Y + top))
        self.assertEqual((self.image.width, self.image.height), (WIDTH, HEIGHT))

    def test_first_frame_report(self):
        self.assertEqual(self.viewer.frames()[0], Model().frame())

    def test_first_frame_is_the_readme_picture(self):
        # The README's pictures are this build's first frame (scripts/screenshots.sh), and the
        # Windows build under Wine draws the very same pixels as the Linux build.
        expected = png_image(README_PICTURE)
        mesa = mesa_version(self.viewer.server)
        differing = self.image.differing_at(expected)
        said = (f"{len(differing)} pixels differ from {README_PICTURE} on Mesa {mesa}, "
                f"the first at {differing[:8]}")
        if mesa.startswith(PICTURES_MESA + "."):
            self.assertEqual(differing, [], said)
        else:
            self.assertLessEqual(len(differing), OTHER_MESA_PIXELS, said)
            self.assertEqual(self.image.strays(expected), [], said)

    @unittest.skipIf(WINDOWS, "the scripts start only Linux builds in their X server")
    def test_the_scripts_first_frame_is_the_drivers(self):
        # What scripts/run.sh shows without a display: the report passed through, and the picture
        # of the same first frame the driver sees.
        with tempfile.TemporaryDirectory() as folder:
            picture = os.path.join(folder, "first-frame.png")
            shown = subprocess.run([sys.executable, XVIEW, "view", "--first-frame-only",
                                    "--picture", picture, os.environ["ORVANTA_BINARY"]],
                                   capture_output=True, text=True, timeout=300, check=True)
            self.assertEqual(shown.stdout.splitlines()[:len(Model().frame())], Model().frame())
            self.assertEqual(png_image(picture).differing_at(self.image), [])

    def test_white_background_and_black_wireframe(self):
        for corner in ((2, 2), (WIDTH - 3, 2), (2, HEIGHT - 3), (WIDTH - 3, HEIGHT - 3)):
            self.assertTrue(WHITE(self.image.pixel(*corner)), corner)
        # The wireframe of the unit hypersphere surrounds the origin's image.
        cx, cy = project((0.0, 0.0, 0.0), RESET_EYE)
        box = (int(cx) - 120, int(cy) - 120, int(cx) + 120, int(cy) + 120)
        self.assertGreater(self.image.count(BLACK, box), 2000)
        self.assertGreater(self.image.count(WHITE), WIDTH * HEIGHT // 2)
        self.assertEqual(self.image.count(GRID_GREY), 0)

    def test_axes_tips_carry_their_colours(self):
        for tip, colour in (((2.0, 0.0, 0.0), RED), ((0.0, 2.0, 0.0), GREEN),
                            ((0.0, 0.0, 2.0), BLUE)):
            x, y = project(tip, RESET_EYE)
            self.assertTrue(self.image.near(x, y, colour, radius=3), tip)

    def test_axes_in_front_of_the_wireframe_hide_it(self):
        # The wireframe is drawn after the axes; only the depth test keeps it from painting over
        # the stretches of the y and z axes that lie in front of it. Sampled along the axes inside
        # the wireframe, 41 and 24 of 46 points keep their colour; with no depth test, 27 and 7.
        for axis, colour, at_least in ((1, GREEN, 36), (2, BLUE, 18)):
            shown = 0
            for k in range(46):
                point = [0.0, 0.0, 0.0]
                point[axis] = 0.1 + 0.02 * k
                x, y = project(point, RESET_EYE)
                shown += colour(self.image.pixel(round(x), round(y)))
            self.assertGreaterEqual(shown, at_least, f"axis {axis}")

    def test_marker_sits_where_the_reference_point_projects(self):
        x, y = project((-1.5, -1.5, -1.5), RESET_EYE)
        self.assertTrue(self.image.near(x, y, MAGENTA, radius=2), (x, y))
        # The line from the origin to the marker, outside the wireframe's dense middle.
        mx, my = project((-1.2, -1.2, -1.2), RESET_EYE)
        self.assertTrue(self.image.near(mx, my, MAGENTA, radius=2), (mx, my))
        # No component lines until they are toggled on.
        fx, fy = project((-1.5, -0.75, -0.75), RESET_EYE)
        self.assertFalse(self.image.near(fx, fy, RED, radius=2))


if __name__ == "__main__":
    unittest.main()
