"""The launcher's icon, as the build renders it from packaging/talvek.svg
at 64 x 64, is pixel for pixel the drill window's own icon, whose design
src/platform/shared/window_icon.h holds: the same rectangles, the same colours.

Usage: icon_matches_window.py RENDERED_64x64_PNG WINDOW_ICON_HEADER [unittest options]
"""

import os
import re
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from talvek_e2e import testing  # noqa: E402


class TheLaunchersIcon(unittest.TestCase):
    def test_is_the_windows_icon_pixel_for_pixel(self):
        png, header = testing.argument(0), testing.argument(1)
        with open(header, encoding="utf-8") as file:
            source = file.read()
        rects = {name: tuple(int(v) for v in values.split(","))
                 for name, values in re.findall(r"IconRect (\w+)\{([\d, ]+)\};", source)}
        colours = {name: int(value, 16) & 0xFFFFFF
                   for name, value in re.findall(r"uint32_t (\w+) = 0x([0-9A-Fa-f]{8});", source)}
        size = int(re.search(r"IconSize = (\d+);", source).group(1))
        # Painted in the order the window's icon decides a pixel: the plus over the
        # box over the shadow over the black square.
        layers = [("Shadow", "ShadowGrey"), ("Box", "BoxWhite"), ("PlusUpright", "PlusBlue"), ("PlusAcross", "PlusBlue")]
        for rect, colour in layers:
            self.assertTrue(rect in rects and colour in colours, "%s or %s not found in %s" % (rect, colour, header))
        expected = [[colours["Black"]] * size for _ in range(size)]
        for rect, colour in layers:
            left, top, width, height = rects[rect]
            for y in range(top, top + height):
                for x in range(left, left + width):
                    expected[y][x] = colours[colour]

        raw = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
        self.assertEqual(len(raw), size * size * 3, "%s is not %d x %d" % (png, size, size))
        wrong = []
        for y in range(size):
            for x in range(size):
                r, g, b = raw[(y * size + x) * 3 : (y * size + x) * 3 + 3]
                if (r << 16 | g << 8 | b) != expected[y][x]:
                    wrong.append("(%d, %d): #%02X%02X%02X, the window's #%06X" % (x, y, r, g, b, expected[y][x]))
        self.assertFalse(wrong, "%d pixels differ from the window's icon, first %s" % (len(wrong), "; ".join(wrong[:5])))
        print("the launcher's icon is the window's icon, %d x %d pixels" % (size, size))


if __name__ == "__main__":
    testing.main("RENDERED_64x64_PNG", "WINDOW_ICON_HEADER")
