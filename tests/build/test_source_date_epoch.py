"""The packager's SOURCE_DATE_EPOCH: when the caller sets it, as Debian's tools do, every time in
this build's package (a Debian package or a ZIP archive) is that time."""

import os
import subprocess
import tarfile
import tempfile
import time
import unittest
import zipfile

BUILD_DIR = os.environ["ORVANTA_BUILD_DIR"]
PACKAGE_NAME = os.path.basename(os.environ["ORVANTA_PACKAGE_FILE"])
EPOCH = 1_600_000_000  # 2020-09-13 12:26:40 UTC, long before any commit of the project


def times(package):
    """Every time the package records: its files' and, for a Debian package, its members'."""
    if package.endswith(".zip"):
        with zipfile.ZipFile(package) as archive:
            return {time.strftime("%Y-%m-%d %H:%M:%S", info.date_time + (0, 0, 0))
                    for info in archive.infolist()}
    found = set()
    for member in ("--fsys-tarfile", "--ctrl-tarfile"):
        with subprocess.Popen(["dpkg-deb", member, package], stdout=subprocess.PIPE) as dpkg:
            with tarfile.open(fileobj=dpkg.stdout, mode="r|") as tar:
                found |= {entry.mtime for entry in tar}
    listing = subprocess.run(["ar", "tv", package], check=True, capture_output=True, text=True,
                             env=dict(os.environ, TZ="UTC")).stdout
    found |= {" ".join(line.split()[3:7]) for line in listing.splitlines()}
    return found


class SourceDateEpoch(unittest.TestCase):
    def test_every_time_in_the_package_is_the_callers(self):
        with tempfile.TemporaryDirectory() as packages:
            subprocess.run(["cpack", "--config", "CPackConfig.cmake", "-B", packages], cwd=BUILD_DIR,
                           check=True, capture_output=True,
                           env=dict(os.environ, SOURCE_DATE_EPOCH=str(EPOCH)))
            found = times(os.path.join(packages, PACKAGE_NAME))
        expected = ({time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(EPOCH))}
                    if PACKAGE_NAME.endswith(".zip") else
                    {EPOCH, time.strftime("%b %d %H:%M %Y", time.gmtime(EPOCH))})
        self.assertEqual(found, expected)


if __name__ == "__main__":
    unittest.main()
