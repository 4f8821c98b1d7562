"""End to end: the system's wall clock stepped back and forward during a real
one-minute drill of the built talvek, as a time-sync correction or a change by
hand steps it. The program sees the wall clock through a library loaded ahead
of it that moves it by what a file says.

The drill starts at 23:59:40 (UTC) by the wall clock it sees. After the first
right answer the clock is stepped back 30 seconds (the minute before), then
forward 30 minutes (past the hour), then back to where it was. Each step
neither ends the drill nor turns its title to the time being up: the next
right answer brings the next question. The drill crosses midnight and the
hour by its own minute, ends at the first right answer after that minute,
and its summary line carries the date of the next day.

Usage: wall_clock_steps.py PATH_TO_TALVEK PATH_TO_STEPPED_CLOCK_LIBRARY
"""

import calendar
import os
import re
import sys
import time
import unittest

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from talvek_e2e import testing  # noqa: E402
from talvek_e2e.play import PlayDirectory  # noqa: E402
from talvek_e2e.terminal import Terminal  # noqa: E402
from talvek_e2e.window import find_window, ink_in_box  # noqa: E402
from talvek_e2e.xserver import XServer  # noqa: E402

# Usage count 4; addition only; operands 1 to 1; 1 minute; sound off.
SETTINGS = bytes([0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x00])
RESULTS = b"Results for TALVEK\r\n\r\n"
RUNNING_TITLE = "TALVEK: type each answer and press Enter. The drill lasts 1 minute."
TIME_UP_TITLE = "TALVEK: the time is up. The next right answer ends the drill."

# The wall clock the program sees as it starts, and the steps after the
# first right answer, as offsets from it in seconds.
START = calendar.timegm((2031, 3, 9, 23, 59, 40))
STEPS_S = (-30, 30 * 60, 0)
# When the title is seen still running and when the answer that ends the
# drill is sent: seconds after the program's start.
STILL_RUNNING_S = 50
ANSWER_AFTER_THE_MINUTE_S = 62
# The date of the summary line: the drill ends after midnight.
NEXT_DAY = "%5d%3d%3d" % (2031, 3, 10)


class WallClockSteps(unittest.TestCase):
    def set_offset(self, offset_s):
        """The wall clock the program sees: START plus offset_s at the moment
        the program started."""
        written = self.offset_file + ".new"
        with open(written, "w") as f:
            f.write("%d\n" % (self.base_ns + offset_s * 1_000_000_000))
        os.replace(written, self.offset_file)

    def answer(self, window, program, question):
        """Types the right answer; returns once the box shows the question
        again (the drill goes on), or fails when the program ends first."""
        window.press("2", "Return")
        time.sleep(0.6)  # the answer judged and the feedback shown
        window.wait_for_shot("the next question", lambda shot: set(ink_in_box(shot)) == question, program)

    def first_question(self, window, program):
        """The places of the first question's ink, once two screenshots in a
        row agree (it is drawn whole)."""
        shown = []

        def settled(shot):
            shown.append(set(ink_in_box(shot)))
            return len(shown) > 1 and shown[-1] and shown[-1] == shown[-2]

        window.wait_for_shot("the first question", settled, program)
        return shown[-1]

    def wait_for_title(self, window, title):
        deadline = time.monotonic() + 10
        while window.title() != title and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertEqual(window.title(), title)

    def test_steps_of_the_wall_clock_neither_end_nor_lengthen_a_drill(self):
        talvek, clock_library = testing.argument(0), testing.argument(1)
        play = PlayDirectory({"TALVEK.CFG": SETTINGS, "RESULTS.TXT": RESULTS}, prefix="talvek-clock-")
        self.addCleanup(play.remove)
        self.offset_file = os.path.join(play.root, "wall-clock-offset")
        x_server = XServer(800, 600)
        self.addCleanup(x_server.stop)

        started = time.monotonic()
        self.base_ns = START * 1_000_000_000 - time.time_ns()
        self.set_offset(0)
        program = Terminal([talvek], play.dir, env={
            "DISPLAY": x_server.display, "HOME": play.dir, "TZ": "UTC0", "SDL_AUDIODRIVER": "dummy",
            "LD_PRELOAD": clock_library, "TALVEK_TEST_CLOCK_OFFSET_FILE": self.offset_file})
        self.addCleanup(program.close)
        window = find_window(x_server, program)
        question = self.first_question(window, program)

        self.answer(window, program, question)
        for step_s in STEPS_S:
            self.set_offset(step_s)
            time.sleep(1.5)  # the drill's clock shown anew: the title follows it
            self.assertEqual(window.title(), RUNNING_TITLE, "the title after the step to %+d s" % step_s)
            self.answer(window, program, question)

        # The drill's own minute, by the steady clock: not up yet, then up.
        time.sleep(max(0.0, started + STILL_RUNNING_S - time.monotonic()))
        self.assertEqual(window.title(), RUNNING_TITLE, "the title before the minute is up")
        time.sleep(max(0.0, started + ANSWER_AFTER_THE_MINUTE_S - time.monotonic()))
        self.wait_for_title(window, TIME_UP_TITLE)
        window.press("2", "Return")
        self.assertEqual(program.finish(), 0, program.tail())

        log = play.read("RESULTS.TXT").decode("ascii")
        self.assertRegex(log, r"\r\n%s      add:\(5/5\)\r\n\Z" % re.escape(NEXT_DAY), "RESULTS.TXT")


if __name__ == "__main__":
    testing.main("PATH_TO_TALVEK", "PATH_TO_STEPPED_CLOCK_LIBRARY")
