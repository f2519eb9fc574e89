"""The web archive: one folder with the page, its icons, LICENSE and a README.txt that carries
the program's own --help, and the unpacked page opening by file:// with the first frame, its icons
and nothing fetched from elsewhere or missing."""

import os
import re
import subprocess
import tempfile
import unittest
import zipfile

from browser import Browser
from page_icons import ICONS, PAGE_ICONS
from report_model import Model

PACKAGE = os.environ["ORVANTA_PACKAGE_FILE"]
SOURCE = os.environ["ORVANTA_SOURCE_DIR"]


class WebArchive(unittest.TestCase):
    def test_files_readme_and_file_url_start(self):
        top = os.path.basename(PACKAGE)[:-len(".zip")]
        with zipfile.ZipFile(PACKAGE) as archive:
            names = sorted(n for n in archive.namelist() if not n.endswith("/"))
            self.assertEqual(names, [f"{top}/{name}" for name in
                                     ("LICENSE", "README.txt", "apple-touch-icon.png",
                                      "index.html", "orvanta-256.png", "orvanta.js",
                                      "orvanta.svg")])
            with tempfile.TemporaryDirectory() as folder:
                archive.extractall(folder)
                unpacked = os.path.join(folder, top)
                with open(os.path.join(unpacked, "LICENSE")) as got, \
                        open(os.path.join(SOURCE, "LICENSE")) as want:
                    self.assertEqual(got.read(), want.read())
                usage = subprocess.run(["node", os.path.join(unpacked, "orvanta.js"), "--help"],
                                       check=True, capture_output=True, text=True).stdout
                self.assertIn("  x X ", usage)
                with open(os.path.join(unpacked, "README.txt")) as readme:
                    text = readme.read()
                self.assertTrue(text.endswith("\n" + usage))
                # The page it says to open is the archive's.
                pages = set(re.findall(r"\b[\w-]+\.html\b", text))
                self.assertEqual(pages, {"index.html"})
                with Browser("file://" + os.path.join(unpacked, "index.html")) as browser:
                    self.assertEqual(browser.settle(1), [Model().frame()])
                    browser.asked_for_more()
                    self.assertEqual(browser.problems(), [])
                    self.assertEqual(browser.evaluate(ICONS), PAGE_ICONS)


if __name__ == "__main__":
    unittest.main()
