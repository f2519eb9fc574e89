"""What every test of the program shares and none of them works out: the report's fixed lines,
the window's size and title, the characters keys type, and pictures read as pixels. It loads no
GL library, so the browser tests use it as well as the desktop's."""

import re
import struct
import subprocess

# The window's title: fixed text around the maker's web address, which the build chooses.
TITLE_PREFIX, TITLE_SUFFIX = "Quiltrane Vantorel (", "). Release 1.1"
TITLE = f"^{re.escape(TITLE_PREFIX)}.+{re.escape(TITLE_SUFFIX)}$"  # the whole title, as a pattern
BANNER = "           Start Draw           "
END_RULE = "-----------End Draw-----------"
CLOSING_RULE = "=============================="
WIDTH, HEIGHT = 800, 600  # the window's client area


def split_frames(lines):
    """Report lines as frames, each the list of its lines through the closing rule; lines after
    the last closing rule belong to no frame yet."""
    frames, current = [], []
    for line in lines:
        current.append(line)
        if line == CLOSING_RULE:
            frames.append(current)
            current = []
    return frames


def f32(value):
    """value rounded to single precision."""
    return struct.unpack("f", struct.pack("f", value))[0]


# xdotool's names of the keys that type punctuation, and the characters they type.
KEY_CHARACTERS = {
    "period": ".", "greater": ">", "comma": ",", "less": "<", "space": " ", "slash": "/",
    "semicolon": ";", "apostrophe": "'", "bracketleft": "[", "minus": "-", "equal": "=",
    "backslash": "\\", "grave": "`", "exclam": "!", "at": "@", "numbersign": "#",
    "dollar": "$", "asterisk": "*", "plus": "+", "question": "?",
}


def character(key):
    """The character an xdotool key name types, as the report model takes it: "" for keys that
    type none of the bound ones (Escape, Return, ctrl+a, ...)."""
    return KEY_CHARACTERS.get(key, key if len(key) == 1 else "")


class Image:
    """A binary PPM (P6) of the window, as ImageMagick's import writes it."""

    def __init__(self, data):
        fields, pos = [], 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        assert fields[0] == b"P6", fields[0]
        self.width, self.height, maximum = int(fields[1]), int(fields[2]), int(fields[3])
        assert maximum == 255
        self.pixels = data[pos + 1:]

    def pixel(self, x, y):
        offset = 3 * (y * self.width + x)
        return tuple(self.pixels[offset:offset + 3])

    def _region(self, box):
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        if (x0, x1) == (0, self.width):
            return self.pixels[3 * y0 * self.width:3 * y1 * self.width]
        return b"".join(self.pixels[3 * (y * self.width + x0):3 * (y * self.width + x1)]
                        for y in range(y0, y1))

    def count(self, predicate, box=None):
        """Pixels in box (x0, y0, x1, y1) for which predicate holds."""
        region = self._region(box)
        if isinstance(predicate, Colour):
            # A byte per pixel and channel, 1 where the channel is near the colour's: a pixel
            # counts where all three are, a bit of the three channels' AND.
            return _all_set(*(region[c::3].translate(predicate.near[c]) for c in range(3)))
        return sum(1 for n in range(0, len(region), 3) if predicate(tuple(region[n:n + 3])))

    def differing(self, other):
        """Pixels whose colour differs from other's, a picture of the same size."""
        assert (self.width, self.height) == (other.width, other.height)
        size = len(self.pixels)
        changed = (int.from_bytes(self.pixels, "big") ^ int.from_bytes(other.pixels, "big"))
        flags = changed.to_bytes(size, "big").translate(_NONZERO)
        # Flags per channel as set bits: a pixel differs where any of its three does.
        return (int.from_bytes(flags[0::3], "big") | int.from_bytes(flags[1::3], "big")
                | int.from_bytes(flags[2::3], "big")).bit_count()

    def differing_at(self, other):
        """The places (x, y) where the colour differs from other's, a picture of the same size."""
        assert (self.width, self.height) == (other.width, other.height)
        changed = (int.from_bytes(self.pixels, "big") ^ int.from_bytes(other.pixels, "big"))
        flags = changed.to_bytes(len(self.pixels), "big").translate(_NONZERO)
        places, at = [], flags.find(1)
        while at >= 0:
            pixel = at // 3
            places.append((pixel % self.width, pixel // self.width))
            at = flags.find(1, 3 * (pixel + 1))
        return places

    def strays(self, other):
        """The differing places (see differing_at) that are not a pixel of an edge moved by one:
        where other holds this picture's colour nowhere next to the place, or this picture holds
        other's nowhere next to it."""
        def beside(image, x, y, wanted):
            return any(image.pixel(px, py) == wanted
                       for py in range(max(0, y - 1), min(image.height, y + 2))
                       for px in range(max(0, x - 1), min(image.width, x + 2)))
        return [(x, y) for x, y in self.differing_at(other)
                if not beside(other, x, y, self.pixel(x, y))
                or not beside(self, x, y, other.pixel(x, y))]

    def near(self, x, y, predicate, radius=2):
        """Whether any pixel within radius of (x, y) satisfies predicate."""
        for py in range(max(0, int(y) - radius), min(self.height, int(y) + radius + 1)):
            for px in range(max(0, int(x) - radius), min(self.width, int(x) + radius + 1)):
                if predicate(self.pixel(px, py)):
                    return True
        return False


def png_image(path):
    """A PNG file's pixels, through ImageMagick."""
    return Image(subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                                capture_output=True, timeout=60).stdout)


_NONZERO = bytes([0] + [1] * 255)


def _all_set(*flags):
    """Positions where every one of the byte strings of 0s and 1s holds a 1."""
    every = -1
    for one in flags:
        every &= int.from_bytes(one, "big")
    return every.bit_count()


class Colour:
    """Whether a pixel is within tolerance of (r, g, b) in each channel."""

    def __init__(self, r, g, b, tolerance=40):
        self.rgb, self.tolerance = (r, g, b), tolerance
        self.near = [bytes(int(abs(v - e) <= tolerance) for v in range(256)) for e in self.rgb]

    def __call__(self, p):
        return all(abs(a - e) <= self.tolerance for a, e in zip(p, self.rgb))


def colour(r, g, b, tolerance=40):
    return Colour(r, g, b, tolerance)


WHITE = colour(255, 255, 255, 5)
BLACK = colour(0, 0, 0, 60)
MAGENTA = colour(255, 0, 255)
RED = colour(255, 0, 0)
GREEN = colour(0, 255, 0)
BLUE = colour(0, 0, 255)
GRID_GREY = colour(26, 26, 26, 12)
