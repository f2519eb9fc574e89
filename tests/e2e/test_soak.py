"""A long seeded random session against the real binary: keys of every kind and drags with every
button, some leaving the window. The viewer must stay alive, write exactly one complete frame per
event and keep its memory flat. Replay a failure with ORVANTA_SOAK_SEED=<seed>."""

import os
import unittest

from player import play
from random_session import seeded_session
from vocabulary import BANNER, CLOSING_RULE, END_RULE
from xsession import viewer

EVENTS = int(os.environ.get("ORVANTA_SOAK_EVENTS", "2400"))
STATE_PREFIXES = ["Projection Vector (x,y,z,q) (", "Q 3D Projection (x,y,z) (", "Eye (x,y,z)  ",
                  "GLOBAL STEP "]


def frame_is_complete(frame):
    if frame[0] != BANNER or frame[-2:] != [END_RULE, CLOSING_RULE]:
        return False
    body = frame[1:-2]
    if body and body[-1].startswith("Number of meridians "):
        body = body[:-1]
    if not body:
        return True
    return len(body) == 4 and all(line.startswith(p) for line, p in zip(body, STATE_PREFIXES))


class Soak(unittest.TestCase):
    def test_random_session(self):
        session, seed = seeded_session("soak")
        env = {}
        if os.environ.get("ORVANTA_SANITIZE") == "ON":
            # AddressSanitizer holds freed blocks back in a quarantine that grows the resident
            # size by design; without it the measure shows the program's own growth.
            env["ASAN_OPTIONS"] = "quarantine_size_mb=0"
        with viewer(env=env) as running:
            running.settle(1)
            frames = 1
            resident_at_200 = None
            while frames - 1 < EVENTS:
                batch, made = session.batch(min(40, EVENTS - (frames - 1)))
                played = play(running, batch, frames, at_once=True)
                self.assertEqual(played, frames + made)
                frames = played
                if resident_at_200 is None and frames - 1 >= 200:
                    resident_at_200 = running.resident_kib()
            all_frames = running.settle(frames, quiet=0.5)
            resident_at_end = running.resident_kib()
            self.assertIsNone(running.process.poll(), "the viewer died")

        self.assertEqual(len(all_frames), frames)
        broken = [n for n, frame in enumerate(all_frames) if not frame_is_complete(frame)]
        self.assertEqual(broken, [], f"incomplete frames (seed {seed})")
        growth = resident_at_end - resident_at_200
        print(f"soak: {frames - 1} events, resident {resident_at_200} KiB at the 200th, "
              f"{resident_at_end} KiB at the last", flush=True)
        self.assertLess(growth, 4096, f"resident memory grew by {growth} KiB (seed {seed})")


if __name__ == "__main__":
    unittest.main()
