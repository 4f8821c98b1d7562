"""The Windows programs as the setup file and the zip ship them: each needs
no DLL beyond Windows' own, carries the build's version in its version
resource, and talvek.exe stays under 2 MB.

programs.py FOLDER VERSION [unittest options]: FOLDER holds the shipped files.
"""

import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from talvek_e2e import testing  # noqa: E402

# The DLLs that every Windows since 7 has, of those a program of this kind uses.
WINDOWS_OWN = {"kernel32.dll", "user32.dll", "gdi32.dll", "winmm.dll", "msvcrt.dll", "shell32.dll",
               "advapi32.dll", "ole32.dll", "shcore.dll", "comctl32.dll", "ws2_32.dll", "bcrypt.dll",
               "ucrtbase.dll"}
TALVEK_LIMIT_BYTES = 2 * 1024 * 1024


def imported_dlls(data):
    """The names of the DLLs a PE file imports, read from its import table."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise AssertionError("not a PE file")
    sections = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    if struct.unpack_from("<H", data, optional)[0] != 0x20B:
        raise AssertionError("not a 64-bit program")
    import_rva = struct.unpack_from("<I", data, optional + 112 + 8)[0]  # data directory 1: imports
    table = optional + optional_size
    spans = []
    for i in range(sections):
        virtual_size, virtual_address, _, raw_pointer = struct.unpack_from("<IIII", data, table + 40 * i + 8)
        spans.append((virtual_address, virtual_size, raw_pointer))

    def offset(rva):
        for address, size, raw in spans:
            if address <= rva < address + max(size, 1):
                return raw + rva - address
        raise AssertionError("an address outside every section: %#x" % rva)

    names = []
    entry = offset(import_rva)
    while True:
        fields = struct.unpack_from("<IIIII", data, entry)
        if not any(fields):
            return names
        start = offset(fields[3])
        names.append(data[start:data.index(b"\0", start)].decode("ascii"))
        entry += 20


def version_strings(data):
    """FileVersion and ProductVersion of the version resource, as text."""
    found = {}
    for key in ("FileVersion", "ProductVersion"):
        at = data.find(key.encode("utf-16-le") + b"\0\0")
        if at < 0:
            continue
        start = at + len(key) * 2 + 2
        while data[start:start + 2] == b"\0\0":  # the padding to a 4-byte boundary
            start += 2
        end = start
        while data[end:end + 2] != b"\0\0":
            end += 2
        found[key] = data[start:end].decode("utf-16-le")
    return found


class ShippedPrograms(unittest.TestCase):

    def setUp(self):
        self.folder = testing.argument(0)
        self.version = testing.argument(1, path=False)
        self.programs = sorted(name for name in os.listdir(self.folder) if name.endswith(".exe"))
        self.assertTrue(self.programs, "no program in %s" % self.folder)

    def read(self, name):
        with open(os.path.join(self.folder, name), "rb") as f:
            return f.read()

    def test_no_dll_beyond_windows_own(self):
        for name in self.programs:
            dlls = imported_dlls(self.read(name))
            self.assertIn("kernel32.dll", [dll.lower() for dll in dlls], name)
            self.assertEqual([dll for dll in dlls if dll.lower() not in WINDOWS_OWN], [], name)

    def test_the_version_resource_names_the_build(self):
        for name in self.programs:
            self.assertEqual(version_strings(self.read(name)),
                             {"FileVersion": self.version, "ProductVersion": self.version}, name)

    def test_talvek_stays_under_2_mb(self):
        if "talvek.exe" not in self.programs:
            self.skipTest("no talvek.exe in this build yet")
        self.assertLess(os.path.getsize(os.path.join(self.folder, "talvek.exe")), TALVEK_LIMIT_BYTES)


if __name__ == "__main__":
    testing.main("FOLDER", "VERSION")
