"""Seeded random sessions, as the player takes them: keys of every kind and drags with every
button, some leaving the window, each event with the number of frames it should make. The soak
tests play them on the desktop viewer and on the page; ORVANTA_SOAK_SEED replays one."""

import os
import random
import time

from report_model import BOUND_KEYS, Model
from vocabulary import character
from wine_prefix import WINDOWS, frame_extents
from xsession import WINDOW_X, WINDOW_Y
from xview import SCREEN_HEIGHT, SCREEN_WIDTH

UNBOUND = list("zZyYuUiIpPgGhHjJkKmMnN0123456789") + [
    "space", "slash", "semicolon", "apostrophe", "bracketleft", "minus", "equal", "backslash",
    "grave", "exclam", "at", "numbersign", "dollar", "asterisk", "plus", "question"]
CONTROL = ["Escape", "Tab", "Return", "BackSpace", "Delete", "ctrl+a", "ctrl+q", "ctrl+z",
           "ctrl+c", "ctrl+bracketleft"]
COARSEST_FINE_INDEX = 13  # keep at 24 degrees or coarser so the run takes a minute or two
# Window coordinates that stay on the screen, from the client area's real corner (under Wine it
# lies inside the frame): X would clamp a target off the screen to its edge, two targets in a row
# could then be the same pointer position, and on Windows such a move makes no frame.
LEFT, TOP = WINDOW_X + frame_extents()[0], WINDOW_Y + frame_extents()[1]
X_RANGE = (-LEFT, SCREEN_WIDTH - 1 - LEFT)
Y_RANGE = (-TOP, SCREEN_HEIGHT - 1 - TOP)


class Session:
    """Random events, as the player takes them, with the number of frames each should make."""

    def __init__(self, rng):
        self.rng = rng
        self.model = Model()
        self.position = (400, 300)

    def key(self):
        kind = self.rng.random()
        if kind < 0.5:
            key = self.rng.choice(BOUND_KEYS)
            if key in "lL" and self.model.step_index <= COARSEST_FINE_INDEX:
                key = "o"
            self.model.key(character(key))
        elif kind < 0.8:
            key = self.rng.choice(UNBOUND)
        else:
            key = self.rng.choice(CONTROL)
        return ("key", key), 1

    def drag(self):
        # On Windows a wheel button is never held (see Viewer.drag): no wheel drags there.
        button = self.rng.choice([1, 1, 2, 2, 3, 3] + ([] if WINDOWS else [4]))
        start = (self.rng.randint(0, 799), self.rng.randint(0, 599))  # a drag starts inside
        points = [start]
        moves = self.rng.randint(1, 12)
        here = start
        for _ in range(moves):
            step = self.rng.choice([3, 9, 10, 15, 40, 150])
            while True:
                there = (min(max(here[0] + self.rng.randint(-step, step), X_RANGE[0]), X_RANGE[1]),
                         min(max(here[1] + self.rng.randint(-step, step), Y_RANGE[0]), Y_RANGE[1]))
                if there != here:
                    break
            points.append(there)
            here = there
        return ("drag", button, points), moves

    def wheel(self):
        """A turn of the wheel: recorded by the mouse handler only. (Motion with X button 5 held
        does not reach GLUT's motion callback here.)"""
        return ("wheel",), 0

    def batch(self, events):
        """Events that make the given number of frames, and that number."""
        batch, made = [], 0
        while made < events:
            kind = self.rng.random()
            event, frames = self.drag() if kind < 0.3 else self.wheel() if kind < 0.33 else self.key()
            batch.append(event)
            made += frames
        return batch, made


def seeded_session(name):
    """A Session seeded from ORVANTA_SOAK_SEED or else the clock, and its seed, which it prints
    first so that a failing run can be replayed."""
    seed = int(os.environ.get("ORVANTA_SOAK_SEED", str(time.time_ns() % 1_000_000_007)))
    print(f"\n{name} seed {seed} (replay with ORVANTA_SOAK_SEED={seed})", flush=True)
    return Session(random.Random(seed)), seed
