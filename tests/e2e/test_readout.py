"""The projection marker in the real window: its component lines once toggled on, and nothing of
it once the axes are hidden."""

import unittest

from vocabulary import BLUE, GREEN, MAGENTA, RED
from glu_projection import RESET_EYE, project
from xsession import viewer

Q = (-1.5, -1.5, -1.5)  # the image of (0, 0, 0, 3) at the initial projection vector


def along(start, end, fractions=(0.55, 0.65, 0.75, 0.85, 0.95)):
    return [tuple(s + f * (e - s) for s, e in zip(start, end)) for f in fractions]


class Components(unittest.TestCase):
    def test_components_appear_in_their_colours_and_vanish_with_the_axes(self):
        segments = [((Q[0], 0.0, 0.0), RED), ((0.0, Q[1], 0.0), GREEN), ((0.0, 0.0, Q[2]), BLUE)]
        with viewer() as running:
            running.settle(1)
            before = running.screenshot()
            running.key("b")
            running.settle(2)
            after = running.screenshot()
            running.key("c")
            running.settle(3)
            hidden = running.screenshot()

        for foot, colour in segments:
            points = [project(p, RESET_EYE) for p in along(foot, Q)]
            shown = sum(after.near(x, y, colour, radius=2) for x, y in points)
            self.assertGreaterEqual(shown, 4, f"{foot}: {shown} of {len(points)}")
            self.assertEqual(sum(before.near(x, y, colour, radius=2) for x, y in points), 0)
        self.assertGreater(after.count(MAGENTA), 20)
        self.assertEqual(hidden.count(MAGENTA), 0)
        self.assertEqual(hidden.count(RED) + hidden.count(GREEN) + hidden.count(BLUE), 0)


if __name__ == "__main__":
    unittest.main()
