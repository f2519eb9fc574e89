"""scripts/ensure-packages.sh with stand-ins for dpkg, dpkg-query, apt-get and sudo: which
packages it counts as missing on a multiarch machine, and that it adds another architecture to
dpkg's before it installs that architecture's packages, and only then."""

import os
import subprocess
import tempfile
import unittest

from stand_ins import PACKAGE_TOOLS, calls_made, script_folder

PACKAGES = """\
[viewer] build and run the viewer
freeglut3-dev
cmake

[arm64] cross-build for arm64
g++-aarch64-linux-gnu
freeglut3-dev:arm64
"""


class EnsurePackages(unittest.TestCase):
    def run_script(self, purpose, installed, foreign=""):
        """Runs the script for purpose with the given dpkg-query lines (status name architecture
        provides); returns the calls it made of dpkg and apt-get, but for dpkg's queries."""
        with tempfile.TemporaryDirectory() as folder:
            scripts, env = script_folder(folder, ["ensure-packages.sh", "steps.sh"], PACKAGE_TOOLS)
            with open(os.path.join(scripts, "packages.txt"), "w") as f:
                f.write(PACKAGES)
            env.update(FOREIGN=foreign, INSTALLED="".join(line + "\\n" for line in installed))
            result = subprocess.run(["bash", os.path.join(scripts, "ensure-packages.sh"), purpose],
                                    capture_output=True, text=True, env=env, timeout=60)
            self.assertEqual(result.returncode, 0, result.stderr)
            return [call for call in calls_made(folder) if not call.startswith("dpkg --print")]

    def test_another_architecture_is_added_before_its_packages_are_installed(self):
        calls = self.run_script("arm64", [])
        self.assertEqual(calls, [
            "dpkg --add-architecture arm64", "apt-get update",
            "apt-get install -y --no-install-recommends g++-aarch64-linux-gnu freeglut3-dev:arm64"])

    def test_a_known_architecture_is_not_added_again(self):
        calls = self.run_script("arm64", ["installed g++-aarch64-linux-gnu amd64 "], foreign="arm64")
        self.assertEqual(calls, ["apt-get update",
                                 "apt-get install -y --no-install-recommends freeglut3-dev:arm64"])

    def test_packages_count_by_their_architecture(self):
        arm64_only = ["installed freeglut3-dev arm64 ", "installed cmake amd64 "]
        # freeglut3-dev:arm64 does not stand in for the machine's own freeglut3-dev.
        self.assertEqual(self.run_script("viewer", arm64_only), [
            "apt-get update", "apt-get install -y --no-install-recommends freeglut3-dev"])
        both = arm64_only + ["installed freeglut3-dev amd64 ",
                             "installed g++-aarch64-linux-gnu amd64 "]
        self.assertEqual(self.run_script("all", both), [])


if __name__ == "__main__":
    unittest.main()
