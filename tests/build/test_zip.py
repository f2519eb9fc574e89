"""The Windows archive of this build: its files, its README, and that the orvanta.exe inside runs
under Wine."""

import os
import tempfile
import unittest
import zipfile

from xsession import run_once

ARCHIVE = os.environ["ORVANTA_PACKAGE_FILE"]
VERSION = os.environ["ORVANTA_VERSION"]
FOLDER = os.path.basename(ARCHIVE)[:-len(".zip")]


class Archive(unittest.TestCase):
    def test_holds_the_program_the_licence_and_the_readme(self):
        with zipfile.ZipFile(ARCHIVE) as archive:
            names = sorted(n for n in archive.namelist() if not n.endswith("/"))
            # Each file deflated, each folder stored.
            self.assertEqual({info.filename: info.compress_type for info in archive.infolist()},
                             {info.filename: zipfile.ZIP_STORED if info.is_dir() else
                              zipfile.ZIP_DEFLATED for info in archive.infolist()})
            self.assertEqual(names, [f"{FOLDER}/LICENSE", f"{FOLDER}/README.txt",
                                     f"{FOLDER}/orvanta.exe"])
            readme = archive.read(f"{FOLDER}/README.txt").decode("ascii")
            licence = archive.read(f"{FOLDER}/LICENSE")
        self.assertTrue(readme.endswith("\r\n"))
        self.assertNotRegex(readme, r"[^\r]\n")  # Windows line ends throughout
        for words in ("orvanta.exe", "console", "Usage: orvanta", "  q Q ",
                      "raise the x component of the projection vector by 0.1", "left drag"):
            self.assertIn(words, readme)
        with open(os.path.join(os.environ["ORVANTA_SOURCE_DIR"], "LICENSE"), "rb") as source:
            self.assertEqual(licence, source.read())

    def test_the_program_inside_runs(self):
        with tempfile.TemporaryDirectory() as folder:
            with zipfile.ZipFile(ARCHIVE) as archive:
                archive.extractall(folder)
            exe = os.path.join(folder, FOLDER, "orvanta.exe")
            result = run_once("--version", binary=exe, text=False, timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(result.stdout.startswith(f"orvanta {VERSION}\r\n".encode()),
                        result.stdout)


if __name__ == "__main__":
    unittest.main()
