"""The release binary carries Debian's hardening: PIE, stack protector, fortification, full RELRO
with immediate binding, stack-clash and control-flow protection (x86's IBT and shadow stack,
arm64's branch protection: BTI and PAC), each where it applies to the architecture built."""

import collections
import glob
import json
import os
import re
import subprocess
import unittest

BINARY = os.environ["ORVANTA_BINARY"]
BUILD_DIR = os.environ["ORVANTA_BUILD_DIR"]
SOURCE_DIR = os.environ["ORVANTA_SOURCE_DIR"]
CXX = os.environ["ORVANTA_CXX"]
ARM64 = os.environ.get("ORVANTA_ARCHITECTURE") == "aarch64"
# Each architecture's control-flow protection: the flag, the note the objects then carry, and
# hardening-check's line for it and option to skip that line.
ControlFlow = collections.namedtuple("ControlFlow", "flag note line skip")
X86 = ControlFlow("-fcf-protection", "x86 feature: IBT, SHSTK", "Control flow integrity",
                  "--nocfprotection")
ARM = ControlFlow("-mbranch-protection=standard", "AArch64 feature: BTI, PAC", "Branch Protection",
                  "--nobranchprotection")
OWN, OTHER = (ARM, X86) if ARM64 else (X86, ARM)


def run(*args):
    return subprocess.run(list(args), check=True, capture_output=True, text=True).stdout


def hardening_check_options():
    """The options this hardening-check knows, from its --help: Debian 12's (devscripts 2.23)
    knows no branch protection, Debian 13's (2.25) checks it on every binary, and each stops
    at an option it does not know."""
    result = subprocess.run(["hardening-check", "--help"], capture_output=True, text=True)
    return set(re.findall(r"^\s+(--[a-z-]+)", result.stdout, re.MULTILINE))


def runtime_start_is_marked():
    """Whether the C runtime's start file for a PIE carries this architecture's control-flow
    note: an executable is marked only when every object linked into it is (Debian 12's are
    not, nor Debian 13's x86-64 one; Debian 13's arm64 one is)."""
    start = run(CXX, "-print-file-name=Scrt1.o").strip()
    if not os.path.isabs(start):
        raise AssertionError(f"{CXX} finds no Scrt1.o")
    return OWN.note in run("readelf", "--notes", start)


class Hardening(unittest.TestCase):
    def test_binary_is_pie_with_full_relro_and_stack_protector(self):
        # The other architecture's control flow is no check of this binary's; this one's is,
        # where the C runtime lets the executable be marked (else its objects are checked below).
        options = hardening_check_options()
        marked = runtime_start_is_marked()
        skipped = [OTHER.skip] + ([] if marked else [OWN.skip])
        skipped = [option for option in skipped if option in options]
        result = subprocess.run(["hardening-check", *skipped, BINARY], capture_output=True,
                                text=True)
        report = result.stdout
        self.assertEqual(result.returncode, 0, f"hardening-check {' '.join(skipped)}\n{report}")
        expected = ["Position Independent Executable: yes", "Stack protected: yes",
                    "Read-only relocations: yes", "Immediate binding: yes"]
        if marked and OWN.skip in options:
            expected.append(f"{OWN.line}: yes")
        for line in expected:
            self.assertIn(line, report)
        self.assertNotRegex(report, r": no(?!.*\(ignored\))")
        if marked:
            self.assertIn(OWN.note, run("readelf", "--notes", BINARY))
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
                         "-fstack-clash-protection", OWN.flag, "-ffp-contract=off"):
                self.assertIn(flag, command["command"].split(), command["file"])
            self.assertNotIn("-ffast-math", command["command"])

    def test_objects_are_marked_for_control_flow_protection(self):
        objects = glob.glob(os.path.join(BUILD_DIR, "src", "**", "*.o"), recursive=True)
        self.assertGreaterEqual(len(objects), 6)
        for path in objects:
            self.assertIn(OWN.note, run("readelf", "--notes", path), path)


if __name__ == "__main__":
    unittest.main()
