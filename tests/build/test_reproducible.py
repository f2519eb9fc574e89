"""Reproducible builds: the program and its package built a second time, in another folder and
later, from the same commit, are the same bytes as this build's."""

import filecmp
import os
import shlex
import subprocess
import tempfile
import unittest

SOURCE = os.environ["ORVANTA_SOURCE_DIR"]
BINARY = os.environ["ORVANTA_BINARY"]
PACKAGE = os.environ["ORVANTA_PACKAGE_FILE"]
# The cache entries that make this build what it is, as "-DNAME=VALUE" arguments.
CONFIGURATION = shlex.split(os.environ["ORVANTA_CONFIGURATION"])
# The second build goes to another file system where there is one (memory, most often), since
# what a package records of its files must not depend on the disk they were built on.
ELSEWHERE = "/dev/shm" if os.access("/dev/shm", os.W_OK) else None


class Reproducible(unittest.TestCase):
    def test_a_second_build_elsewhere_gives_the_same_bytes(self):
        with tempfile.TemporaryDirectory(prefix="orvanta again ", dir=ELSEWHERE) as folder:
            build = os.path.join(folder, "build")
            packages = os.path.join(folder, "packages")
            # Compiled again for certain: an object from the compiler cache would be this
            # build's own, whatever a second compilation would make.
            env = dict(os.environ, CCACHE_DISABLE="1")
            subprocess.run(["cmake", "-S", SOURCE, "-B", build, *CONFIGURATION,
                            "-DBUILD_TESTING=OFF", "-DORVANTA_COMPILER_CACHE=OFF",
                            f"-DORVANTA_PACKAGE_DIRECTORY={packages}"],
                           check=True, capture_output=True, env=env)
            subprocess.run(["cmake", "--build", build, "--target", "orvanta_package_files",
                            "-j", str(len(os.sched_getaffinity(0)))],
                           check=True, capture_output=True, env=env)
            subprocess.run(["cpack", "--config", "CPackConfig.cmake"], cwd=build, check=True,
                           capture_output=True, env=env)
            again = os.path.join(build, os.path.relpath(BINARY, os.environ["ORVANTA_BUILD_DIR"]))
            self.assertTrue(filecmp.cmp(BINARY, again, shallow=False),
                            f"{os.path.basename(BINARY)} differs from a second build's")
            package = os.path.join(packages, os.path.basename(PACKAGE))
            self.assertTrue(filecmp.cmp(PACKAGE, package, shallow=False),
                            f"{os.path.basename(PACKAGE)} differs from a second build's")


if __name__ == "__main__":
    unittest.main()
