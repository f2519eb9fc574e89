"""Real X input events through XTest: keys change the report as bound, drags move the eye, and
every key press or motion event makes exactly one frame."""

import unittest

from report_model import Model, orbit_eye, shown_eye
from vocabulary import GRID_GREY, character
from xsession import viewer

# Every bound key in both cases, the punctuation pairs, and keys bound to nothing.
KEYS = ["q", "Q", "a", "a", "a", "a", "A", "A", "A", "w", "S", "s", "e", "E", "d", "r", "f", "F",
        "f", "o", "O", "l", "L", "L", "period", "greater", "comma", "less", "less", "v", "V",
        "b", "B", "c", "C", "z", "Z", "1", "space", "Escape", "Tab", "ctrl+a", "Return",
        "BackSpace", "Delete", "slash"]


class Keys(unittest.TestCase):
    def test_every_key_press_gives_the_modelled_frame(self):
        model = Model()
        with viewer() as running:
            running.settle(1)
            for number, key in enumerate(KEYS, start=2):
                running.key(key)
                frames = running.wait_frames(number)
                model.key(character(key))
                self.assertEqual(frames[-1], model.frame(), f"after {key}")
            running.settle(len(KEYS) + 1)

    def test_grid_toggle_shows_dark_grey_lines(self):
        with viewer() as running:
            running.settle(1)
            self.assertEqual(running.screenshot().count(GRID_GREY), 0)
            running.key("x")
            running.settle(2)
            self.assertGreater(running.screenshot().count(GRID_GREY), 500)
            running.key("X")
            running.settle(3)
            self.assertEqual(running.screenshot().count(GRID_GREY), 0)


class Drags(unittest.TestCase):
    def test_left_drag_orbits_by_one_radian_per_200_pixels(self):
        with viewer() as running:
            running.settle(1)
            events = running.drag(1, [(400, 300), (300, 300), (200, 300)])
            frames = running.settle(1 + events)
        expected = orbit_eye(Model().distance(), -2.2 + 1.0, -1.1)
        for got, want in zip(shown_eye(frames[-1]), expected):
            self.assertAlmostEqual(got, want, delta=0.011)

    def test_middle_drag_pans_by_truncated_tenths(self):
        model = Model()
        with viewer() as running:
            running.settle(1)
            points = [(400, 300), (409, 300), (419, 291), (429, 311), (400, 340)]
            events = running.drag(2, points)
            frames = running.settle(1 + events)
        for (x0, y0), (x1, y1), frame in zip(points, points[1:], frames[1:]):
            model.pan(x0 - x1, y0 - y1)
            self.assertEqual(frame[3], model.eye_line())
        self.assertNotEqual(frames[-1][3], frames[0][3])

    def test_right_drag_zooms_and_refuses_to_reach_the_centre(self):
        model = Model()
        with viewer() as running:
            running.settle(1)
            points = [(400, 300), (400, 290), (400, 280), (400, 80), (400, 95)]
            events = running.drag(3, points)
            frames = running.settle(1 + events)
        for (_, y0), (_, y1), frame in zip(points, points[1:], frames[1:]):
            model.zoom(y0 - y1)
            self.assertEqual(frame[3], model.eye_line())
        self.assertEqual(frames[2][3], frames[3][3])  # the 200-pixel jump was refused

    def test_drags_may_leave_the_window_and_every_motion_is_one_frame(self):
        with viewer() as running:
            running.settle(1)
            events = running.drag(1, [(700, 300), (790, 310), (900, 320), (1100, -100)])
            events += running.drag(3, [(400, 590), (400, 650), (-50, 700)])
            events += running.drag(2, [(10, 10), (-40, -60), (5, 5)])
            before = running.settle(1 + events)[-1]
            # A wheel button (X button 4, GLUT's 3) selects a mode that moves nothing, yet its
            # motion still redraws.
            events += running.drag(4, [(300, 300), (350, 250), (200, 400)])
            running.key("q")
            frames = running.settle(1 + events + 1)
            self.assertEqual(frames[-2], before)
            self.assertIsNone(running.process.poll())


if __name__ == "__main__":
    unittest.main()
