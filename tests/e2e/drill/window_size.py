"""End to end, in a real window under Xvfb: the size a drill's window opens at.
The screen is scaled by the largest whole factor whose window, with room for
its frame, fits the usable part of the desktop (what _NET_WORKAREA on the
root window leaves), and by 1 on a desktop too small for more.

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
from talvek_e2e.window import find_window  # noqa: E402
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


if __name__ == "__main__":
    testing.main("PATH_TO_TALVEK")
