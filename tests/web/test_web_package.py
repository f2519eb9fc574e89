"""The web archive: one folder with the page, its icons, its manifest and service worker, LICENSE
and a README.txt that carries the program's own --help and says how to host the page, and the
unpacked page opening by file:// with the first frame, its icons, nothing fetched from elsewhere
or missing, no error in the console and neither manifest nor worker."""

import os
import re
import subprocess
import tempfile
import unittest
import zipfile

from browser import ENGINE, Browser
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
                                      "index.html", "manifest.webmanifest", "orvanta-192.png",
                                      "orvanta-256.png", "orvanta-512.png", "orvanta.js",
                                      "orvanta.svg", "service-worker.js")])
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
                # Installing it needs the page served over HTTPS, the whole folder.
                self.assertIn("HTTPS", text)
                self.assertIn("service-worker.js", text)
                with Browser("file://" + os.path.join(unpacked, "index.html")) as browser:
                    self.assertEqual(browser.settle(1), [Model().frame()])
                    browser.asked_for_more()
                    self.assertEqual(browser.problems(), [])
                    self.assertEqual(browser.evaluate(ICONS), PAGE_ICONS)
                    # A folder's page is no app to install nor one to keep offline. Headless
                    # Chromium fetches a manifest only when asked what it makes of the page.
                    if ENGINE == "chromium":
                        browser.installability()
                    self.assertEqual(browser.errors(), [])
                    self.assertEqual(browser.evaluate(
                        "[document.querySelectorAll('link[rel=manifest]').length,"
                        " !!(navigator.serviceWorker && navigator.serviceWorker.controller)]"),
                        [0, False])
                    self.assertEqual([fetched for fetched in browser.requested()
                                      if fetched[0].endswith((".webmanifest", "worker.js"))], [])


if __name__ == "__main__":
    unittest.main()
