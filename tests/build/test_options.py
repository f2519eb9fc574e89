"""The build's options: a coordinate order other than the two stops the configure step and says
why, and the sanitizer build does carry its sanitizers."""

import os
import subprocess
import tempfile
import unittest

SOURCE = os.environ["ORVANTA_SOURCE_DIR"]


class Options(unittest.TestCase):
    @unittest.skipUnless(os.environ.get("ORVANTA_SANITIZE") == "OFF", "for the release build")
    def test_an_unknown_coordinate_order_stops_the_configure(self):
        for value in ("primaryish", "Alternate", ""):
            with tempfile.TemporaryDirectory() as build:
                result = subprocess.run(["cmake", "-S", SOURCE, "-B", build,
                                         f"-DORVANTA_COORDINATE_ORDER={value}"],
                                        capture_output=True, text=True)
                self.assertNotEqual(result.returncode, 0, value)
                self.assertIn(f"ORVANTA_COORDINATE_ORDER is '{value}'; it must be 'primary' or "
                              "'alternate'.", " ".join(result.stderr.split()), value)

    @unittest.skipUnless(os.environ.get("ORVANTA_SANITIZE") == "ON", "for the sanitizer build")
    def test_the_sanitizer_build_links_its_sanitizers(self):
        dynamic = subprocess.run(["readelf", "--dynamic", os.environ["ORVANTA_BINARY"]],
                                 check=True, capture_output=True, text=True).stdout
        for runtime in ("libasan.so", "libubsan.so"):
            self.assertIn(runtime, dynamic)


if __name__ == "__main__":
    unittest.main()
