"""End to end, in a real window under Xvfb: the size a drill's window opens at,
and the picture in a window made larger. A new window shows the screen at
the largest whole factor whose window, with room for its frame, fits the
usable part of the desktop (what _NET_WORKAREA on the root window leaves),
and at 1 on a desktop too small for more. A window of any size shows it as
large as fits with its aspect kept: at twice the size, each screen pixel a
sharp 2 x 2 block; at uneven sizes, every window pixel well inside a screen
pixel in that pixel's colour, and one at an edge between the colours of the
two sides (the screen as the new window showed it at 2 x).

Usage: window_size.py PATH_TO_TALVEK [unittest options]
"""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from talvek_e2e import layout, testing  # noqa: E402
from talvek_e2e.play import PlayDirectory  # noqa: E402
from talvek_e2e.sound import disk_audio  # noqa: E402
from talvek_e2e.terminal import Terminal  # noqa: E402
from talvek_e2e.window import find_window, placement  # noqa: E402
from talvek_e2e.xserver import XServer  # noqa: E402

CFG_LONG_DRILL = bytes([4, 0, 1, 0, 0, 0, 1, 1, 30, 0])

# (screen, the usable area _NET_WORKAREA gives or None for none, the factor).
CASES = [
    ((800, 600), None, 1),
    ((1280, 1024), None, 1),
    ((1920, 1200), None, 2),
    ((1920, 1200), (0, 0, 1920, 1000), 1),  # a panel leaves too little for 2
    ((3000, 2000), (0, 40, 3000, 1900), 3),
]


class WindowSize(unittest.TestCase):
    def test_the_window_opens_at_the_factor_the_usable_desktop_allows(self):
        for screen, work_area, factor in CASES:
            with self.subTest(screen=screen, work_area=work_area):
                x_server = XServer(*screen)
                self.addCleanup(x_server.stop)
                if work_area:
                    set_area = x_server.run("xprop", "-root", "-f", "_NET_WORKAREA", "32cccc", "-set", "_NET_WORKAREA",
                                            ", ".join(str(value) for value in work_area))
                    self.assertEqual(set_area.returncode if set_area else None, 0, "xprop set _NET_WORKAREA")
                play = PlayDirectory({"TALVEK.CFG": CFG_LONG_DRILL}, prefix="talvek-size-")
                self.addCleanup(play.remove)
                program = Terminal([testing.argument(0)], play.dir,
                                   env={"DISPLAY": x_server.display, "HOME": play.dir,
                                        **disk_audio(play.path("speaker.raw"))})
                self.addCleanup(program.close)
                window = find_window(x_server, program)
                shot = window.wait_for_shot("the drill screen", lambda s: s.width > 0, program)
                expected = (layout.SCREEN_WIDTH * factor, layout.SCREEN_HEIGHT * factor)
                self.assertEqual((shot.width, shot.height), expected, "the window's size")
                print("screen %dx%d, usable %s: window %dx%d" % (screen + (work_area,) + expected))
                program.close()
                x_server.stop()

    def test_a_larger_window_shows_the_screen_as_large_as_fits_and_sharp(self):
        # The new window shows the screen at 2 x, each pixel a block: what it
        # shows there is the indexed screen the later sizes are held to.
        x_server = XServer(1920, 1080)
        self.addCleanup(x_server.stop)
        play = PlayDirectory({"TALVEK.CFG": CFG_LONG_DRILL}, prefix="talvek-size-")
        self.addCleanup(play.remove)
        program = Terminal([testing.argument(0)], play.dir,
                           env={"DISPLAY": x_server.display, "HOME": play.dir,
                                **disk_audio(play.path("speaker.raw"))})
        self.addCleanup(program.close)
        window = find_window(x_server, program)
        screen = window.wait_for_shot(
            "the drill screen at 2 x",
            lambda s: (s.width, s.height) == (2 * layout.SCREEN_WIDTH, 2 * layout.SCREEN_HEIGHT)
            and s.at(layout.BOX[0] + 1, layout.BOX[1] + 1) == layout.shown(layout.BOX_COLOUR), program)
        # 1 x, pixel for pixel; a laptop's whole screen (1024 x 768 between
        # bars left and right); a window of another aspect (900 x 675 between
        # bars above and below).
        for size in ((640, 480), (1366, 768), (900, 700)):
            with self.subTest(size=size):
                resized = x_server.run("xdotool", "windowsize", "--sync", str(window.id), *map(str, size))
                self.assertEqual(resized.returncode if resized else None, 0, "xdotool windowsize")
                last = ["no screenshot"]

                def shown_sharp(shot):
                    last[0] = picture_differences(shot, screen, size)
                    return last[0] is None

                try:
                    window.wait_for_shot("the screen at %d x %d" % size, shown_sharp, program)
                except AssertionError as failure:
                    raise AssertionError("%s: %s" % (failure, last[0])) from None
                print("window %d x %d: the picture %d x %d at (%d, %d), sharp" % (size + placement(*size)[2:]
                                                                                   + placement(*size)[:2]))


# The clock's corner, which changes between screenshots.
CLOCK_CORNER = (layout.SCREEN_WIDTH - 60, layout.SCREEN_HEIGHT - 30)


def axis_samples(picture, screen_size):
    """For each window pixel of a picture of that many pixels: the screen
    pixel under its centre, and the one across the nearest edge when that
    edge is less than half a window pixel away (else the same pixel)."""
    samples = []
    for i in range(picture):
        centre = (i + 0.5) * screen_size / picture
        pixel = int(centre)
        edge = round(centre)
        near = abs(centre - edge) * picture / screen_size < 0.5 and 0 < edge < screen_size
        samples.append((pixel, (pixel + 1 if edge > centre else pixel - 1) if near else pixel))
    return samples


def picture_differences(shot, screen, size):
    """None when the window's picture is the screen (as shot at 2 x) at its
    place and size, sharp; else the first difference found."""
    if (shot.width, shot.height) != size:
        return "the window is %d x %d" % (shot.width, shot.height)
    left, top, width, height = placement(*size)
    black = layout.shown(layout.BACKGROUND)
    for wy in list(range(0, top)) + list(range(top + height, shot.height)):
        for wx in range(0, shot.width, 7):
            if shot.pixel(wx, wy) != black:
                return "the bar at (%d, %d) is %r" % (wx, wy, shot.pixel(wx, wy))
    columns = axis_samples(width, layout.SCREEN_WIDTH)
    rows = axis_samples(height, layout.SCREEN_HEIGHT)
    reference = {}
    blended = 0

    def colour(x, y):
        if (x, y) not in reference:
            reference[(x, y)] = screen.at(x, y)
        return reference[(x, y)]

    for wy in range(height):
        y, y_across = rows[wy]
        for wx in range(width):
            x, x_across = columns[wx]
            if max(x, x_across) >= CLOCK_CORNER[0] and max(y, y_across) >= CLOCK_CORNER[1]:
                continue
            shown = shot.pixel(left + wx, top + wy)
            near = {colour(x, y), colour(x_across, y), colour(x, y_across), colour(x_across, y_across)}
            if len(near) == 1:
                if shown not in near:
                    return "window pixel (%d, %d) is %r, screen pixel (%d, %d) %r" % (
                        left + wx, top + wy, shown, x, y, next(iter(near)))
            elif any(not min(c[i] for c in near) <= shown[i] <= max(c[i] for c in near) for i in range(3)):
                return "window pixel (%d, %d) at an edge is %r, not between %r" % (left + wx, top + wy, shown, near)
            else:
                blended += shown not in near
    uneven = width % layout.SCREEN_WIDTH or height % layout.SCREEN_HEIGHT
    if uneven and blended == 0:
        return "no edge is smoothed: every window pixel shows one screen pixel's colour"
    return None


if __name__ == "__main__":
    testing.main("PATH_TO_TALVEK")
