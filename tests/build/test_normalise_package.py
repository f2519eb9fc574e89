"""cmake/normalise_package.cmake, which cpack runs on each package it makes, over small packages
made here: a Debian package whose files belong to whoever made it comes out owned by root, with
Installed-Size counted again; a ZIP archive comes out in sorted order, every time the
caller's, its files compressed."""

import math
import os
import random
import shutil
import subprocess
import sys
import tarfile
import tempfile
import time
import unittest
import zipfile
import zlib

SOURCE_DIR = os.environ["ORVANTA_SOURCE_DIR"]
EPOCH = 1_600_000_000  # 2020-09-13 12:26:40 UTC
BUILDER = 1234  # the uid and gid of a packager who is not root
# Words in a seeded order, which deflate's levels compress each to a size of its own.
_WORDS = b"the projection vector raised by at each key left drag of sphere grid axes".split()
_RANDOM = random.Random(4)
TEXT = b" ".join(_RANDOM.choice(_WORDS) for _ in range(6000))


def normalise(folder, packages, epoch):
    """Runs the script as cpack does, on the packages named, with the caller's SOURCE_DATE_EPOCH
    epoch."""
    staging = os.path.join(folder, "staging")
    os.makedirs(staging, exist_ok=True)
    subprocess.run(["cmake", f"-DCPACK_PACKAGE_FILES={';'.join(packages)}",
                    f"-DCPACK_TOPLEVEL_DIRECTORY={staging}",
                    f"-DCPACK_ORVANTA_PYTHON={sys.executable}",
                    f"-DCPACK_ORVANTA_SOURCE_DIR={SOURCE_DIR}",
                    "-P", os.path.join(SOURCE_DIR, "cmake", "normalise_package.cmake")],
                   check=True, capture_output=True,
                   env=dict(os.environ, SOURCE_DATE_EPOCH=str(epoch)))


def entries(package):
    """The tar entries of the package's files and of its control part."""
    found = []
    for member in ("--fsys-tarfile", "--ctrl-tarfile"):
        with subprocess.Popen(["dpkg-deb", member, package], stdout=subprocess.PIPE) as dpkg:
            with tarfile.open(fileobj=dpkg.stdout, mode="r|") as tar:
                found += [(member, entry) for entry in tar]
    return found


class DebianPackage(unittest.TestCase):
    def make(self, folder):
        """A package of a program, its documentation and a link to the program, packed with its
        files owned by the builder (as dpkg-deb records them when not told otherwise)."""
        tree = os.path.join(folder, "tree")
        os.makedirs(os.path.join(tree, "DEBIAN"))
        os.makedirs(os.path.join(tree, "usr", "bin"))
        os.makedirs(os.path.join(tree, "usr", "share", "doc", "fixture"))
        with open(os.path.join(tree, "DEBIAN", "control"), "w") as f:
            f.write("Package: fixture\nVersion: 1.0\nArchitecture: all\nMaintainer: A <a@b.c>\n"
                    "Installed-Size: 999\nDescription: a fixture\n")
        with open(os.path.join(tree, "usr", "bin", "tool"), "wb") as f:
            f.write(TEXT)
        os.chmod(os.path.join(tree, "usr", "bin", "tool"), 0o755)
        with open(os.path.join(tree, "usr", "share", "doc", "fixture", "copyright"), "wb") as f:
            f.write(b"x" * 10)  # 1 KiB
        os.symlink("tool", os.path.join(tree, "usr", "bin", "alias"))  # 1 KiB, as a directory
        if os.geteuid() == 0:
            for top, folders, files in os.walk(tree):
                for name in [top] + [os.path.join(top, name) for name in folders + files]:
                    os.lchown(name, BUILDER, BUILDER)
        package = os.path.join(folder, "fixture_1.0_all.deb")
        subprocess.run(["dpkg-deb", "-Zgzip", "--build", tree, package], check=True,
                       capture_output=True)
        shutil.rmtree(tree)
        return package

    def test_every_entry_belongs_to_root_whoever_made_the_package(self):
        with tempfile.TemporaryDirectory() as folder:
            package = self.make(folder)
            # The fixture shows the fault: its files are the builder's, not root's.
            self.assertTrue(any(entry.uid != 0 for _, entry in entries(package)))
            normalise(folder, [package], EPOCH)
            found = entries(package)
            fields = subprocess.run(["dpkg-deb", "--field", package, "Installed-Size"],
                                    check=True, capture_output=True, text=True).stdout
        self.assertIn(("--fsys-tarfile", "./usr/bin/alias"),
                      [(member, entry.name) for member, entry in found])
        for member, entry in found:
            with self.subTest(member=member, entry=entry.name):
                self.assertEqual((entry.uid, entry.gid, entry.uname, entry.gname),
                                 (0, 0, "root", "root"))
                self.assertLessEqual(entry.mtime, EPOCH)
        modes = {entry.name: entry.mode for member, entry in found if member == "--fsys-tarfile"}
        self.assertEqual(modes["./usr/bin/tool"], 0o755)
        # Counted again from the files: each one's size in KiB rounded up, one KiB for the link
        # and for each directory (usr, usr/bin, usr/share, usr/share/doc, usr/share/doc/fixture).
        self.assertEqual(fields.strip(), str(math.ceil(len(TEXT) / 1024) + 1 + 1 + 5))


class ZipArchive(unittest.TestCase):
    # Out of order, stored, a folder among the files, with an extra field and times of their own.
    ENTRIES = [("orvanta/README.txt", TEXT, 0o644), ("orvanta/", b"", 0o755),
               ("orvanta/orvanta.exe", TEXT[::-1], 0o755), ("orvanta/LICENSE", b"licence", 0o644)]

    def make(self, path):
        with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED) as archive:
            for name, data, mode in self.ENTRIES:
                info = zipfile.ZipInfo(name, date_time=(2030, 1, 2, 3, 4, 6))
                info.external_attr = (mode | (0o40000 if name.endswith("/") else 0o100000)) << 16
                info.extra = b"UT\x05\x00\x01\x00\x00\x00\x00"
                archive.writestr(info, data)

    def test_sorted_stamped_and_compressed_at_any_time_of_the_callers(self):
        # Times before 1980, which a ZIP archive cannot hold, become its first.
        for epoch, stamp in ((EPOCH, time.gmtime(EPOCH)[:6]), (0, (1980, 1, 1, 0, 0, 0))):
            with self.subTest(epoch=epoch), tempfile.TemporaryDirectory() as folder:
                path = os.path.join(folder, "orvanta-1.1.0-windows.zip")
                self.make(path)
                normalise(folder, [path], epoch)
                with zipfile.ZipFile(path) as archive:
                    infos = archive.infolist()
                    contents = {info.filename: archive.read(info) for info in infos}
                self.assertEqual([info.filename for info in infos],
                                 sorted(name for name, _, _ in self.ENTRIES))
                for name, data, mode in self.ENTRIES:
                    info = next(info for info in infos if info.filename == name)
                    self.assertEqual(contents[name], data)
                    self.assertEqual(info.date_time, stamp)
                    self.assertEqual((info.create_system, info.external_attr >> 16 & 0o7777,
                                      info.extra), (3, mode, b""))
                    if info.is_dir():
                        self.assertEqual(info.compress_type, zipfile.ZIP_STORED, name)
                    else:
                        self.assertEqual(info.compress_type, zipfile.ZIP_DEFLATED, name)
                        # At zlib's best, the same bytes every time.
                        deflate = zlib.compressobj(9, zlib.DEFLATED, -15)
                        self.assertEqual(info.compress_size,
                                         len(deflate.compress(data) + deflate.flush()), name)


if __name__ == "__main__":
    unittest.main()
