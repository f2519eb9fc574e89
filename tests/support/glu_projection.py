"""Where a point lands on the viewer's window: the program's own matrices, through GLU's
gluProject, for the tests' pixel probes."""

import ctypes
import ctypes.util
import math

from vocabulary import HEIGHT, WIDTH

RESET_EYE = (-1.6, 5.0, 2.0)  # the camera's eye at start-up


def _perspective(fovy, aspect, near, far):
    f = 1.0 / math.tan(math.radians(fovy) / 2.0)
    m = [0.0] * 16  # column-major, as GL keeps it
    m[0] = f / aspect
    m[5] = f
    m[10] = (far + near) / (near - far)
    m[11] = -1.0
    m[14] = 2.0 * far * near / (near - far)
    return m


def _look_at(eye, center, up):
    fwd = [c - e for c, e in zip(center, eye)]
    norm = math.sqrt(sum(v * v for v in fwd))
    fwd = [v / norm for v in fwd]
    side = [fwd[1] * up[2] - fwd[2] * up[1], fwd[2] * up[0] - fwd[0] * up[2],
            fwd[0] * up[1] - fwd[1] * up[0]]
    norm = math.sqrt(sum(v * v for v in side))
    side = [v / norm for v in side]
    upv = [side[1] * fwd[2] - side[2] * fwd[1], side[2] * fwd[0] - side[0] * fwd[2],
           side[0] * fwd[1] - side[1] * fwd[0]]
    m = [0.0] * 16
    for i in range(3):
        m[4 * i + 0] = side[i]
        m[4 * i + 1] = upv[i]
        m[4 * i + 2] = -fwd[i]
    m[15] = 1.0
    m[12] = -sum(s * e for s, e in zip(side, eye))
    m[13] = -sum(u * e for u, e in zip(upv, eye))
    m[14] = sum(f * e for f, e in zip(fwd, eye))
    return m


_glu = ctypes.CDLL(ctypes.util.find_library("GLU") or "libGLU.so.1")
_glu.gluProject.restype = ctypes.c_int
_glu.gluProject.argtypes = [ctypes.c_double] * 3 + [ctypes.POINTER(ctypes.c_double)] * 2 + [
    ctypes.POINTER(ctypes.c_int)] + [ctypes.POINTER(ctypes.c_double)] * 3


def project(point, eye, center=(0.0, 0.0, 0.0), up=(0.0, 1.0, 0.0)):
    """Window pixel (x from the left, y from the top) where point lands for the given camera."""
    model = (ctypes.c_double * 16)(*_look_at(eye, center, up))
    proj = (ctypes.c_double * 16)(*_perspective(50.0, 800.0 / 600.0, 0.3, 300.0))
    view = (ctypes.c_int * 4)(0, 0, WIDTH, HEIGHT)
    wx, wy, wz = ctypes.c_double(), ctypes.c_double(), ctypes.c_double()
    ok = _glu.gluProject(point[0], point[1], point[2], model, proj, view, ctypes.byref(wx),
                         ctypes.byref(wy), ctypes.byref(wz))
    assert ok == 1
    return wx.value, HEIGHT - wy.value
