"""The tests' own reading of pictures: counting the pixels near a colour and the pixels that
differ, both of which take whole-picture shortcuts, held to a pixel-by-pixel reading."""

import os
import unittest

from vocabulary import BLACK, BLUE, GREEN, GRID_GREY, MAGENTA, RED, WHITE, Image, png_image

PICTURES = [os.path.join(os.environ["ORVANTA_SOURCE_DIR"], "docs", "images", name)
            for name in ("primary.png", "alternate.png")]
COLOURS = [WHITE, BLACK, MAGENTA, RED, GREEN, BLUE, GRID_GREY]


def ppm(width, height, pixels):
    return Image(f"P6 {width} {height} 255\n".encode() + bytes(v for p in pixels for v in p))


def one_by_one(rows, predicate, box):
    x0, y0, x1, y1 = box
    return sum(1 for row in rows[y0:y1] for pixel in row[x0:x1] if predicate(pixel))


class Pictures(unittest.TestCase):
    def test_counts_by_colour_at_the_edges_of_its_tolerance_and_in_a_box(self):
        # Red's tolerance is 40 in each channel: 215 and 40 are in, 214 and 41 out.
        pixels = [(255, 0, 0), (215, 40, 40), (214, 0, 0), (255, 41, 0),
                  (255, 0, 41), (0, 0, 0), (255, 0, 255), (230, 20, 10)]
        image = ppm(4, 2, pixels)
        self.assertEqual(image.count(RED), 3)
        self.assertEqual(image.count(RED, (0, 0, 2, 2)), 2)  # the first two columns
        self.assertEqual(image.count(RED, (1, 1, 4, 2)), 1)  # the second row's last three
        self.assertEqual(image.count(MAGENTA), 1)
        self.assertEqual(image.count(lambda p: p[2] > 0), 4)

    def test_counts_match_the_pixel_by_pixel_reading_of_a_readme_picture(self):
        image = png_image(PICTURES[0])
        rows = [[image.pixel(x, y) for x in range(image.width)] for y in range(image.height)]
        for colour in COLOURS:
            for box in ((0, 0, 800, 600), (170, 90, 630, 510), (0, 299, 800, 301)):
                self.assertEqual(image.count(colour, box), one_by_one(rows, colour, box),
                                 (colour.rgb, box))

    def test_differing_pixels_count_once_whichever_channels_differ(self):
        before = [(10, 20, 30)] * 6
        after = [(10, 20, 30), (11, 20, 30), (10, 21, 30), (10, 20, 31), (0, 0, 0), (10, 20, 30)]
        self.assertEqual(ppm(3, 2, before).differing(ppm(3, 2, after)), 4)
        self.assertEqual(ppm(3, 2, after).differing(ppm(3, 2, after)), 0)
        first, second = (png_image(path) for path in PICTURES)
        self.assertEqual(first.differing(second),
                         sum(1 for y in range(first.height) for x in range(first.width)
                             if first.pixel(x, y) != second.pixel(x, y)))

    def test_strays_are_the_differences_that_are_no_edge_moved_by_one(self):
        w, k, r = (255, 255, 255), (0, 0, 0), (255, 0, 0)
        line = [[w, k, w, w, w],
                [w, k, w, w, w],
                [w, w, k, w, w],
                [w, w, w, w, w]]
        cases = [("a line's pixel moved to its neighbour's place", {(1, 1): w, (2, 1): k}, []),
                 ("a line's pixel gone", {(1, 1): w}, []),
                 ("a pixel added beside the line", {(0, 0): k}, []),
                 ("a pixel of a colour found nowhere beside it", {(1, 1): r}, [(1, 1)]),
                 ("a pixel added two away from the line", {(4, 2): k}, [(4, 2)]),
                 ("the line's end gone two away from any other", {(2, 2): w, (1, 1): w},
                  [(2, 2)])]
        expected = ppm(5, 4, [p for row in line for p in row])
        for name, changes, strays in cases:
            rows = [list(row) for row in line]
            for (x, y), colour in changes.items():
                rows[y][x] = colour
            got = ppm(5, 4, [p for row in rows for p in row])
            self.assertEqual(sorted(got.differing_at(expected)), sorted(changes), name)
            self.assertEqual(got.strays(expected), strays, name)


if __name__ == "__main__":
    unittest.main()
