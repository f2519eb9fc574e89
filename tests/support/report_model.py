"""What the report should say, worked out independently of the program: the state that the keys
and drags leave, in single precision, and the frame written from it."""

import math

from vocabulary import BANNER, CLOSING_RULE, END_RULE, f32

STEPS = [1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 15, 18, 20, 24, 30, 36, 40, 45, 60, 72, 90, 120]
# Every bound key, by xdotool's names: the letters in both cases and the punctuation pairs.
BOUND_KEYS = list("qQaAwWsSeEdDrRfFoOlLvVbBcCxX") + ["period", "greater", "comma", "less"]


def cut(value):
    """The report's two-decimal cut, as text."""
    scaled = value * 100.0  # exact: both factors are single precision
    if not math.isfinite(scaled) or not -2147483649.0 < scaled < 2147483648.0:
        return "%g" % value
    return "%g" % f32(f32(float(math.trunc(scaled))) / 100.0)


def orbit_eye(r, azimuth, elevation):
    """Where rotate puts the eye about the origin, to the report's two decimals."""
    return [r * math.cos(-azimuth) * math.cos(elevation), r * math.sin(-elevation),
            r * math.sin(-azimuth) * math.cos(elevation)]


def shown_eye(frame):
    """The three numbers of a frame's eye line."""
    return [float(v) for v in frame[3].split()[2:]]


class Model:
    def __init__(self):
        self.v = [0.5, 0.5, 0.5, 1.0]
        self.step_index = 11
        self.global_step = 0.0
        self.hypersphere = 1
        self.components = 0
        self.axes = 1
        self.grid = 0
        self.eye = [f32(-1.6), f32(5.0), f32(2.0)]
        self.center = [0.0, 0.0, 0.0]

    def key(self, key):
        nudges = {"q": (0, 1), "a": (0, -1), "w": (1, 1), "s": (1, -1), "e": (2, 1),
                  "d": (2, -1), "r": (3, 1), "f": (3, -1)}
        if len(key) != 1:
            return
        k = key.lower()
        if k in nudges:
            index, sign = nudges[k]
            self.v[index] = f32(self.v[index] + sign * f32(0.1))
        elif k == "o":
            self.step_index = min(21, self.step_index + 1)
        elif k == "l":
            self.step_index = max(0, self.step_index - 1)
        elif k in ".>":
            self.global_step += 1.0
        elif k in ",<":
            self.global_step -= 1.0
        elif k == "v":
            self.hypersphere = 1 - self.hypersphere
        elif k == "b":
            self.components = 1 - self.components
        elif k == "c":
            self.axes = 1 - self.axes
        elif k == "x":
            self.grid = 1 - self.grid

    def pan(self, dx, dy):
        """One middle-drag motion event; dx, dy are lastMouse - current."""
        tx = f32(math.trunc(dx / 10.0) / 10.0)
        ty = f32(math.trunc(-dy / 10.0) / 10.0)
        self.center = [f32(self.center[0] + tx), f32(self.center[1] + ty), self.center[2]]
        self.eye = [f32(self.eye[0] + tx), f32(self.eye[1] + ty), self.eye[2]]

    def distance(self):
        d = [f32(e - c) for e, c in zip(self.eye, self.center)]
        return math.sqrt(sum(v * v for v in d))

    def zoom(self, percent):
        """One right-drag motion event, to the precision the test needs (a whole-percent step)."""
        d = self.distance()
        if not 1.0 < d - percent * d / 100.0 < 550.0:
            return
        self.eye = [f32(e - f32(f32(f32(e - c) * percent) / 100.0))
                    for e, c in zip(self.eye, self.center)]

    def projected(self):
        vx, vy, vz, vq = self.v
        return [f32(0.0 - f32(f32(3.0 * c) / vq)) for c in (vx, vy, vz)]

    def eye_line(self):
        return f"Eye (x,y,z)  {cut(self.eye[0])}    {cut(self.eye[1])}     {cut(self.eye[2])}"

    def frame(self):
        lines = [BANNER]
        if self.axes == 1:
            vx, vy, vz, vq = self.v
            qx, qy, qz = self.projected()
            lines += [
                f"Projection Vector (x,y,z,q) ({cut(vx)} , {cut(vy)} , {cut(vz)} , {cut(vq)})",
                f"Q 3D Projection (x,y,z) ({cut(qx)} , {cut(qy)} , {cut(qz)})",
                self.eye_line(),
                "GLOBAL STEP %g" % self.global_step,
            ]
        if self.hypersphere == 1:
            lines.append("Number of meridians %d" % (360 // STEPS[self.step_index]))
        return lines + [END_RULE, CLOSING_RULE]
