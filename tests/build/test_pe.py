"""The Windows program's PE headers: a console program that imports no DLL beyond the system's."""

import os
import re
import struct
import subprocess
import unittest

BINARY = os.environ["ORVANTA_BINARY"]
SYSTEM_DLLS = {"KERNEL32.DLL", "USER32.DLL", "GDI32.DLL", "ADVAPI32.DLL", "WINMM.DLL",
               "OPENGL32.DLL", "GLU32.DLL", "MSVCRT.DLL"}
ICON_SIZES = [16, 24, 32, 48, 64, 128, 256]  # what Windows shows, from list views to tiles
RT_ICON, RT_GROUP_ICON = 3, 14


def resources(data):
    """The PE file's resources as {type: {id: bytes}} (first language of each), and the COFF
    header's time stamp."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[pe:pe + 4] == b"PE\0\0"
    sections, stamp, optional = struct.unpack_from("<2xHI8xH", data, pe + 4)
    table = pe + 24 + optional
    for n in range(sections):
        name, _, address, _, raw = struct.unpack_from("<8sIIII", data, table + 40 * n)
        if name.rstrip(b"\0") == b".rsrc":
            break
    else:
        return {}, stamp

    def entries(offset):
        named, numbered = struct.unpack_from("<12xHH", data, raw + offset)
        for k in range(named + numbered):
            key, target = struct.unpack_from("<II", data, raw + offset + 16 + 8 * k)
            yield key, target

    found = {}
    for kind, types in entries(0):
        for key, names in entries(types & 0x7FFFFFFF):
            _, leaf = next(entries(names & 0x7FFFFFFF))
            rva, size = struct.unpack_from("<II", data, raw + leaf)
            start = raw + rva - address
            found.setdefault(kind, {})[key] = data[start:start + size]
    return found, stamp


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

    def test_carries_the_application_icon_at_every_size(self):
        with open(BINARY, "rb") as exe:
            found, _ = resources(exe.read())
        self.assertIn(RT_GROUP_ICON, found, "no icon group")
        (group,) = found[RT_GROUP_ICON].values()
        reserved, kind, count = struct.unpack_from("<HHH", group)
        self.assertEqual((reserved, kind), (0, 1))
        sizes, images = [], []
        for n in range(count):
            width, height, _, _, _, bits, length, number = struct.unpack_from(
                "<BBBBHHIH", group, 6 + 14 * n)
            sizes.append(width or 256)
            self.assertEqual(width, height)
            self.assertEqual(bits, 32)
            self.assertEqual(len(found[RT_ICON][number]), length)
            images.append(found[RT_ICON][number])
        self.assertEqual(sorted(sizes), ICON_SIZES)
        self.assertEqual(len(set(images)), count, "two sizes share one picture")

    def test_no_time_stamp_in_the_header(self):
        with open(BINARY, "rb") as exe:
            _, stamp = resources(exe.read())
        self.assertEqual(stamp, 0)


if __name__ == "__main__":
    unittest.main()
