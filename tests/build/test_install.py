"""cmake --install puts the binary, the manual page, the desktop entry with its icons and the
AppStream metadata under the prefix, each valid by its own tool."""

import configparser
import glob
import gzip
import os
import re
import subprocess
import tempfile
import unittest
from xml.etree import ElementTree

BUILD_DIR = os.environ["ORVANTA_BUILD_DIR"]
VERSION = os.environ["ORVANTA_VERSION"]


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
            for heading in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "MOUSE", "KEYS", "REPORT",
                            "BUILDS", "EXIT STATUS"):
                self.assertIn(heading, rendered)
            entry = configparser.ConfigParser(interpolation=None)
            entry.optionxform = str
            desktop_file = os.path.join(prefix, "share", "applications", "orvanta.desktop")
            entry.read(desktop_file)
            desktop = entry["Desktop Entry"]
            self.assertEqual(desktop["Exec"], "orvanta")
            self.assertEqual(desktop["Terminal"], "true")
            self.assertEqual(desktop["Type"], "Application")
            self.assertEqual(desktop["Icon"], "orvanta")
            self.assert_silent("desktop-file-validate", desktop_file)

            icons = os.path.join(prefix, "share", "icons", "hicolor")
            self.assertEqual(sorted(os.path.relpath(os.path.join(d, f), icons)
                                    for d, _, files in os.walk(icons) for f in files),
                             ["128x128/apps/orvanta.png", "256x256/apps/orvanta.png",
                              "48x48/apps/orvanta.png", "scalable/apps/orvanta.svg"])
            for size in (48, 128, 256):
                png = os.path.join(icons, f"{size}x{size}", "apps", "orvanta.png")
                described = subprocess.run(["file", "--brief", png], check=True,
                                           capture_output=True, text=True).stdout
                self.assertIn(f"PNG image data, {size} x {size}", described)

            metainfo = os.path.join(prefix, "share", "metainfo",
                                    "example.orvanta.Orvanta.metainfo.xml")
            result = self.assert_silent("appstreamcli", "validate", "--no-net", "--no-color",
                                        metainfo, allowed=("I:", "P:"))
            self.assertIn("Validation was successful", result)
            with open(metainfo) as text:
                content = text.read()
            # The component's id is the file's own name: software centres find it by that.
            component = ElementTree.fromstring(content)
            self.assertEqual(component.findtext("id") + ".metainfo.xml",
                             os.path.basename(metainfo))
            self.assertIn('<launchable type="desktop-id">orvanta.desktop</launchable>', content)
            self.assertIn(f'<release version="{VERSION}"', content)

            # The changelog's latest entry is this release, as the metadata's is.
            (changelog,) = glob.glob(os.path.join(prefix, "share", "doc", "*", "changelog.gz"))
            with gzip.open(changelog, "rt") as f:
                self.assertRegex(f.readline(), rf"^orvanta \({re.escape(VERSION)}\) ")

    def assert_silent(self, *args, allowed=()):
        """Runs a validator: it must pass, with no line of output but notes of the allowed
        kinds. Returns the output."""
        result = subprocess.run(list(args), capture_output=True, text=True)
        output = result.stdout + result.stderr
        self.assertEqual(result.returncode, 0, output)
        notes = [line for line in output.splitlines() if line.strip()
                 and not line.startswith(allowed) and "Validation was successful" not in line]
        self.assertEqual(notes, [], output)
        return output

if __name__ == "__main__":
    unittest.main()
