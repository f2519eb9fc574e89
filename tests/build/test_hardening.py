"""The release binary carries Debian's hardening: PIE, stack protector, fortification, full RELRO
with immediate binding, stack-clash and control-flow protection (x86's IBT and shadow stack,
arm64's branch protection: BTI and PAC)."""

import glob
import json
import os
import re
import subprocess
import unittest

BINARY = os.environ["ORVANTA_BINARY"]
BUILD_DIR = os.environ["ORVANTA_BUILD_DIR"]
SOURCE_DIR = os.environ["ORVANTA_SOURCE_DIR"]
ARM64 = os.environ.get("ORVANTA_ARCHITECTURE") == "aarch64"
# Each architecture's control-flow protection: the flag, and the note the objects then carry.
CONTROL_FLOW_FLAG = "-mbranch-protection=standard" if ARM64 else "-fcf-protection"
CONTROL_FLOW_NOTE = r"AArch64 feature: BTI, PAC" if ARM64 else r"x86 feature: IBT, SHSTK"


def run(*args):
    return subprocess.run(list(args), check=True, capture_output=True, text=True).stdout


class Hardening(unittest.TestCase):
    def test_binary_is_pie_with_full_relro_and_stack_protector(self):
        # Debian 12's own crt1.o carries no IBT/SHSTK note (nor, on arm64, a BTI/PAC one), so no
        # executable linked here is marked for control-flow protection; the objects are checked
        # for it below.
        report = run("hardening-check", "--nocfprotection", BINARY)
        for line in ("Position Independent Executable: yes", "Stack protected: yes",
                     "Read-only relocations: yes", "Immediate binding: yes"):
            self.assertIn(line, report)
        self.assertNotRegex(report, r": no(?!.*\(ignored\))")
        header = run("readelf", "--file-header", "--dynamic", "--program-headers", BINARY)
        self.assertRegex(header, r"Type:\s+DYN")
        self.assertIn("GNU_RELRO", header)
        self.assertRegex(header, r"FLAGS_1.*\bNOW\b.*\bPIE\b")
        self.assertRegex(header, r"Machine:\s+AArch64" if ARM64 else r"Machine:\s+.*X86-64")

    def test_every_project_source_is_compiled_with_the_hardening_flags(self):
        with open(os.path.join(BUILD_DIR, "compile_commands.json")) as f:
            commands = json.load(f)
        project = [c for c in commands if c["file"].startswith(os.path.join(SOURCE_DIR, "src"))]
        self.assertGreaterEqual(len(project), 6)
        for command in project:
            for flag in ("-fstack-protector-strong", "-D_FORTIFY_SOURCE=2",
                         "-fstack-clash-protection", CONTROL_FLOW_FLAG, "-ffp-contract=off"):
                self.assertIn(flag, command["command"].split(), command["file"])
            self.assertNotIn("-ffast-math", command["command"])

    def test_objects_are_marked_for_control_flow_protection(self):
        objects = glob.glob(os.path.join(BUILD_DIR, "src", "**", "*.o"), recursive=True)
        self.assertGreaterEqual(len(objects), 6)
        for path in objects:
            self.assertRegex(run("readelf", "--notes", path), CONTROL_FLOW_NOTE, path)


if __name__ == "__main__":
    unittest.main()
