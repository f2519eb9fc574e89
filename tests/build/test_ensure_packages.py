"""scripts/ensure-packages.sh with stand-ins for dpkg, dpkg-query, apt-get and sudo: which
packages it counts as missing on a multiarch machine, and that it adds another architecture to
dpkg's before it installs that architecture's packages, and only then."""

import os
import subprocess
import tempfile
import unittest

from stand_ins import PACKAGE_TOOLS, calls_made, dpkg_database, script_folder

PACKAGES = """\
[viewer] build and run the viewer
freeglut3-dev
cmake

[arm64] cross-build for arm64
g++-aarch64-linux-gnu
freeglut3-dev:arm64
"""


INSTALLED = "install ok installed"


class EnsurePackages(unittest.TestCase):
    def run_script(self, purpose, packages, foreign="", user_id=0, status=0):
        """Runs the script for purpose with dpkg's database of packages, each (state, name,
        architecture[, provides]); returns the calls it made of dpkg and apt-get, but for dpkg's
        queries, and sets self.stderr."""
        with tempfile.TemporaryDirectory() as folder:
            scripts, env = script_folder(folder, ["ensure-packages.sh", "steps.sh"], PACKAGE_TOOLS)
            with open(os.path.join(scripts, "packages.txt"), "w") as f:
                f.write(PACKAGES)
            env.update(FOREIGN=foreign, DPKG_DATABASE=dpkg_database(packages),
                       USER_ID=str(user_id))
            env.pop("DEBIAN_FRONTEND", None)
            result = subprocess.run(["bash", os.path.join(scripts, "ensure-packages.sh"), purpose],
                                    capture_output=True, text=True, env=env, timeout=60)
            self.stderr = result.stderr
            self.assertEqual(result.returncode, status, result.stderr)
            return [call for call in calls_made(folder) if not call.startswith("dpkg --print")]

    def test_another_architecture_is_added_before_its_packages_are_installed(self):
        for user_id in (0, 1000):  # root, or another user through sudo
            with self.subTest(user_id=user_id):
                calls = self.run_script("arm64", [], user_id=user_id)
                self.assertEqual(calls, [
                    "dpkg --add-architecture arm64", "apt-get update",
                    "apt-get install -y --no-install-recommends g++-aarch64-linux-gnu "
                    "freeglut3-dev:arm64"])
                self.assertIn("ensure-packages: installing 2 packages to cross-build for arm64: "
                              "g++-aarch64-linux-gnu freeglut3-dev:arm64", self.stderr)

    def test_a_purpose_not_in_the_list_is_refused(self):
        self.assertEqual(self.run_script("viewr", [], status=2), [])
        self.assertIn("no purpose 'viewr'", self.stderr)

    def test_a_known_architecture_is_not_added_again(self):
        calls = self.run_script("arm64", [(INSTALLED, "g++-aarch64-linux-gnu", "amd64")],
                                foreign="arm64")
        self.assertEqual(calls, ["apt-get update",
                                 "apt-get install -y --no-install-recommends freeglut3-dev:arm64"])

    def test_packages_count_by_their_architecture(self):
        arm64_only = [(INSTALLED, "freeglut3-dev", "arm64"), (INSTALLED, "cmake", "amd64")]
        # freeglut3-dev:arm64 does not stand in for the machine's own freeglut3-dev.
        self.assertEqual(self.run_script("viewer", arm64_only), [
            "apt-get update", "apt-get install -y --no-install-recommends freeglut3-dev"])
        both = arm64_only + [(INSTALLED, "freeglut3-dev", "amd64"),
                             (INSTALLED, "g++-aarch64-linux-gnu", "amd64")]
        self.assertEqual(self.run_script("all", both), [])

    def test_only_a_package_wholly_installed_counts_by_its_name_and_what_it_provides(self):
        for state, counts in ((INSTALLED, True), ("hold ok installed", True),
                              ("deinstall ok config-files", False),  # removed, not purged
                              ("install reinstreq half-installed", False),
                              ("install ok unpacked", False), ("install ok half-configured", False)):
            with self.subTest(state=state):
                calls = self.run_script("viewer", [(state, "freeglut3-dev", "amd64"),
                                                   (state, "cmake-from-elsewhere", "amd64", "cmake")])
                self.assertEqual(calls, [] if counts else [
                    "apt-get update",
                    "apt-get install -y --no-install-recommends freeglut3-dev cmake"])


if __name__ == "__main__":
    unittest.main()
