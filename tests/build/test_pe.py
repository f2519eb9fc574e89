"""The Windows program's PE headers: a console program that imports no DLL beyond the system's."""

import os
import re
import subprocess
import unittest

BINARY = os.environ["ORVANTA_BINARY"]
SYSTEM_DLLS = {"KERNEL32.DLL", "USER32.DLL", "GDI32.DLL", "ADVAPI32.DLL", "WINMM.DLL",
               "OPENGL32.DLL", "GLU32.DLL", "MSVCRT.DLL"}


class PortableExecutable(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.headers = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", BINARY], check=True,
                                     capture_output=True, text=True).stdout

    def test_console_subsystem_for_x86_64(self):
        self.assertRegex(self.headers, r"Subsystem\s+00000003\s+\(Windows CUI\)")
        self.assertIn("file format pei-x86-64", self.headers)

    def test_imports_only_system_dlls(self):
        imported = {name.upper() for name in re.findall(r"DLL Name: (\S+)", self.headers)}
        ucrt = {name for name in imported if name.startswith("API-MS-WIN-CRT-")}
        self.assertLessEqual(imported - ucrt, SYSTEM_DLLS)
        for needed in ("OPENGL32.DLL", "GLU32.DLL", "KERNEL32.DLL"):
            self.assertIn(needed, imported)

    def test_carries_the_application_icon(self):
        sections = subprocess.run(["x86_64-w64-mingw32-objdump", "-h", BINARY], check=True,
                                  capture_output=True, text=True).stdout
        self.assertIn(".rsrc", sections)


if __name__ == "__main__":
    unittest.main()
