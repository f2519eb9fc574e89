"""The browser's floor (bench/web_floor.html) draws with the web layer's own shaders, copied into
the page by design: each held equal, character for character, to platform/web/webgl_backend.cpp's."""

import os
import re
import unittest

SOURCE = os.environ["ORVANTA_SOURCE_DIR"]


def read(*path):
    with open(os.path.join(SOURCE, *path)) as f:
        return f.read()


class FloorShaders(unittest.TestCase):
    def test_the_floor_compiles_the_layers_shaders(self):
        layer = read("platform", "web", "webgl_backend.cpp")
        floor = read("bench", "web_floor.html")
        for constant, stage in (("kVertexShader", "VERTEX_SHADER"),
                                ("kFragmentShader", "FRAGMENT_SHADER")):
            with self.subTest(shader=constant):
                # const char* const kVertexShader = R"(...)"; and compile(gl.VERTEX_SHADER, `...`)
                ours = re.findall(rf'\b{constant} = R"\((.*?)\)";', layer, re.S)
                copied = re.findall(rf"compile\(gl\.{stage}, `(.*?)`\)", floor, re.S)
                self.assertEqual(len(ours), 1, constant)
                self.assertEqual(len(copied), 1, stage)
                self.assertEqual(copied[0], ours[0])


if __name__ == "__main__":
    unittest.main()
