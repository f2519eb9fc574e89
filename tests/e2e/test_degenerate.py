"""Degenerate input in the real binary: the fourth component pushed through zero with large other
components, the zoom at both edges of its window, the elevation at both clamps, and every key at
both ends of the step table. Nothing stops the viewer and every report stays complete. Degenerate
runs at coarse steps alone; StepTable goes down to the finest step, 23.5 million vertices a frame."""

import unittest

from player import FAR_AWAY, ZOOM_OUT_PERCENT, play
from report_model import BOUND_KEYS, Model, orbit_eye, shown_eye
from vocabulary import character
from xsession import EMULATED, viewer

ONE_CASE = list("qawsedrfolvbcx") + ["period", "comma"]
# The finest step's frame is 23.5 million vertices: some 3 s natively, a minute under emulation.
# The keys there are checked by their reports, which hold every value but the meridians, so they
# are pressed with the hypersphere hidden; showing it again draws the finest step once in full,
# and its report says that none of those keys moved the step.
AT_FINEST_HIDDEN = ["l", "l"] + [key for key in ONE_CASE if key != "v"]


class Pressing(unittest.TestCase):
    def press_and_compare(self, running, model, keys, timeout=30.0):
        for key in keys:
            count = running.frame_count()
            running.key(key)
            model.key(character(key))
            frame = running.wait_frames(count + 1, timeout=timeout)[-1]
            self.assertEqual(frame, model.frame(), f"after {key}")


class Degenerate(Pressing):

    def test_fourth_component_through_zero_with_large_components(self):
        model = Model()
        with viewer() as running:
            running.settle(1)
            self.press_and_compare(running, model, ["q"] * 20 + ["W"] * 15 + ["e"] * 25)
            self.press_and_compare(running, model, ["f"] * 10)
            self.assertLess(model.v[3], 0.0)  # a hair below zero
            # The projected point's hundredfold is beyond an integer: shown as it is.
            self.assertIn("e+", running.last_frame()[2])
            self.press_and_compare(running, model, ["f"] * 6 + ["R"] * 16)

    def test_zoom_at_both_edges_of_its_window(self):
        model = Model()
        with viewer() as running:
            running.settle(1)
            percents = [50, 50, 50, 20, 20] + [-99] * 10
            for percent in percents:
                # One motion event per drag: upward zooms in by its length in percent.
                running.drag(3, [(400, 300), (400, 300 - percent)])
            frames = running.settle(1 + len(percents))
        for percent, frame in zip(percents, frames[1:]):
            model.zoom(percent)
            self.assertEqual(frame[3], model.eye_line(), f"zoom {percent}")
        self.assertGreater(model.distance(), 270.0)
        self.assertLess(model.distance(), 550.0)

    def test_elevation_at_both_clamps(self):
        limit = 3.1415927 / 2 - 0.01
        r = Model().distance()
        with viewer() as running:
            running.settle(1)
            for button_path, elevation in (([(400, 590), (400, 100), (400, -140)], limit),
                                           ([(400, 10), (400, 500), (400, 870)], -limit)):
                count = running.frame_count()
                running.drag(1, button_path)
                frame = running.wait_frames(count + 2)[-1]
                for got, want in zip(shown_eye(frame), orbit_eye(r, -2.2, elevation)):
                    self.assertAlmostEqual(got, want, delta=0.011)


class StepTable(Pressing):
    def test_every_key_at_both_ends_of_the_step_table(self):
        model = Model()
        with viewer() as running:
            running.settle(1)
            # From far away: the reports are the same but for the eye.
            for frame in running.wait_frames(play(running, FAR_AWAY, 1))[1:]:
                model.zoom(-ZOOM_OUT_PERCENT)
                self.assertEqual(frame, model.frame(), "zoomed out")
            self.press_and_compare(running, model, ["o"] * 12)
            self.assertEqual(model.step_index, 21)
            self.press_and_compare(running, model, BOUND_KEYS + ["o"])
            # From 20 down to the step above the finest, drawn; then to the finest and twice more
            # against the table's end, and one case of each key there, hidden.
            self.press_and_compare(running, model, ["l"] * 19, timeout=120)
            self.press_and_compare(running, model, ["v", "l"] + AT_FINEST_HIDDEN)
            self.assertEqual(model.step_index, 0)
            self.assertEqual(model.hypersphere, 0)
            self.press_and_compare(running, model, ["v"], timeout=600 if EMULATED else 120)
            self.assertEqual(running.last_frame()[-3], "Number of meridians 360")
            # Once more against the end, hidden; eleven steps up from there is 18 degrees.
            self.press_and_compare(running, model, ["V", "l"] + ["o"] * 11 + ["v"])
            self.assertEqual(running.last_frame()[-3], "Number of meridians 20")
            self.assertIsNone(running.process.poll())


if __name__ == "__main__":
    unittest.main()
