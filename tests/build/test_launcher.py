"""scripts/qemu-run.sh, through which the arm64 builds' programs run on another architecture: it
starts the program with its arguments under qemu-user, and says what to install when qemu or the
arm64 C library is missing."""

import os
import shutil
import subprocess
import tempfile
import unittest

BINARY = os.environ["ORVANTA_BINARY"]
LAUNCHER = os.environ["ORVANTA_LAUNCHER"]
BASH = shutil.which("bash")


def launch(*args, env=None):
    return subprocess.run([BASH, LAUNCHER, *args], capture_output=True, text=True, timeout=60,
                          env=env, check=False)


class Launcher(unittest.TestCase):
    def test_runs_the_program_with_its_arguments(self):
        result = launch(BINARY, "--version")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertRegex(result.stdout, r"^orvanta \d+\.\d+\.\d+\n")
        self.assertEqual(launch(BINARY, "--no-such-option").returncode, 2)

    def test_missing_qemu_says_which_package_to_install(self):
        with tempfile.TemporaryDirectory() as empty:
            result = launch(BINARY, "--version", env={"PATH": empty})
        self.assertEqual(result.returncode, 127)
        self.assertEqual(result.stdout, "")
        self.assertIn("qemu-aarch64 is not installed (Debian package qemu-user", result.stderr)

    def test_usage_without_a_program(self):
        result = launch()
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("usage: qemu-run.sh PROGRAM", result.stderr)


if __name__ == "__main__":
    unittest.main()
