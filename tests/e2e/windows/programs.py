"""The Windows programs as the setup file and the zip ship them: each
carries the build's version in its version resource, which Windows shows in
the file's properties. (Their DLLs and size: windows.program_files.)

programs.py FOLDER VERSION [unittest options]: FOLDER holds the shipped files.
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from talvek_e2e import testing  # noqa: E402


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

    def test_the_version_resource_names_the_build(self):
        for name in self.programs:
            self.assertEqual(version_strings(self.read(name)),
                             {"FileVersion": self.version, "ProductVersion": self.version}, name)


if __name__ == "__main__":
    testing.main("FOLDER", "VERSION")
