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
    def run_script(self, purpose, packages, foreign="", user_id=0, status=0, native="amd64",
                   listed=PACKAGES):
        """Runs the script for purpose with the list listed, on a machine of architecture native
        with dpkg's database of packages, each (state, name, architecture[, provides]); returns
        the calls it made of dpkg and apt-get, but for dpkg's queries, and sets self.stderr."""
        with tempfile.TemporaryDirectory() as folder:
            scripts, env = script_folder(folder, ["ensure-packages.sh", "steps.sh"], PACKAGE_TOOLS)
            with open(os.path.join(scripts, "packages.txt"), "w") as f:
                f.write(listed)
            env.update(FOREIGN=foreign, DPKG_DATABASE=dpkg_database(packages),
                       USER_ID=str(user_id), NATIVE=native)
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

    def test_every_architecture_and_state_on_every_machine(self):
        # Each case a package the list asks for (NAME, or NAME:ARCH for another architecture's),
        # what dpkg has of it and whether that counts: the machine's own architecture, "all"
        # (architecture-independent, by its bare name on every machine) or another's.
        half = "install reinstreq half-installed"
        removed = "deinstall ok config-files"
        for native in ("amd64", "arm64", "i386"):
            other = "arm64" if native != "arm64" else "amd64"
            cases = [
                ("own", [(INSTALLED, "own", native)], True),
                ("indep", [(INSTALLED, "indep", "all")], True),
                ("other-only", [(INSTALLED, "other-only", other)], False),
                ("own-removed", [(removed, "own-removed", native)], False),
                ("indep-removed", [(removed, "indep-removed", "all")], False),
                ("indep-half", [(half, "indep-half", "all")], False),
                (f"other-half:{other}", [(half, "other-half", other)], False),
                ("by-own", [(INSTALLED, "own-provider", native, "by-own")], True),
                ("by-indep", [(INSTALLED, "indep-provider", "all", "by-indep")], True),
                ("by-other", [(INSTALLED, "other-provider", other, "by-other")], False),
                (f"by-other-named:{other}",
                 [(INSTALLED, "named-provider", other, "by-other-named")], True),
                (f"own-named:{native}", [(INSTALLED, "own-named", native)], True),
                (f"other-named:{other}", [(INSTALLED, "other-named", other)], True),
                (f"other-wanted:{other}", [(INSTALLED, "other-wanted", native)], False),
            ]
            listed = "[cases] every case\n" + "".join(name + "\n" for name, _, _ in cases)
            database = [row for _, rows, _ in cases for row in rows]
            with self.subTest(machine=native):
                calls = self.run_script("cases", database, foreign=other, native=native,
                                        listed=listed)
                self.assertEqual(calls, ["apt-get update", "apt-get install -y "
                                         "--no-install-recommends " + " ".join(
                                             name for name, _, counts in cases if not counts)])


if __name__ == "__main__":
    unittest.main()
