"""cmake --install puts the binary, the manual page and the desktop entry under the prefix."""

import configparser
import os
import subprocess
import tempfile
import unittest

BUILD_DIR = os.environ["ORVANTA_BUILD_DIR"]


class Install(unittest.TestCase):
    def test_install_tree(self):
        with tempfile.TemporaryDirectory() as prefix:
            subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", prefix], check=True,
                           capture_output=True)
            binary = os.path.join(prefix, "bin", "orvanta")
            self.assertTrue(os.access(binary, os.X_OK))
            page = os.path.join(prefix, "share", "man", "man1", "orvanta.1")
            rendered = subprocess.run(["man", "-l", "-P", "cat", page], check=True,
                                      capture_output=True, text=True,
                                      env=dict(os.environ, MANWIDTH="100")).stdout
            for heading in ("NAME", "SYNOPSIS", "DESCRIPTION", "MOUSE", "KEYS", "REPORT",
                            "BUILDS"):
                self.assertIn(heading, rendered)
            entry = configparser.ConfigParser(interpolation=None)
            entry.optionxform = str
            entry.read(os.path.join(prefix, "share", "applications", "orvanta.desktop"))
            desktop = entry["Desktop Entry"]
            self.assertEqual(desktop["Exec"], "orvanta")
            self.assertEqual(desktop["Terminal"], "true")
            self.assertEqual(desktop["Type"], "Application")


if __name__ == "__main__":
    unittest.main()
