"""End to end: a short real drill of the built talvek, as a child meets it, in
a window on an X server of its own, with keys sent to the window.

One-minute division drill, 1 / 1 only, sound on, usage count 4, no results
log yet. One wrong answer, then right answers, each sent once the question
stands alone in the box, until shortly before the minute is up; then a pause
past the minute, in which the window's title turns from what to do and for
how long to the time being up, and the right answer that ends the drill.
Then: the exit code, the settings file with the count raised, the results
log byte for byte, the tones in order as SDL's disk audio driver wrote them
(through a named pipe that keeps every opening of the sound device),
and the summary line last on the terminal, in yellow. The first screenshot
is checked at the drill screen's fixed places.

Usage: short_drill.py PATH_TO_TALVEK [unittest options]
"""

import datetime
import os
import re
import sys
import time
import unittest

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from talvek_e2e import WAIT_S, layout, testing  # noqa: E402
from talvek_e2e.play import PlayDirectory  # noqa: E402
from talvek_e2e.sound import LENGTH_TOLERANCE_MS, SoundRecorder, note_fault  # noqa: E402
from talvek_e2e.terminal import Terminal  # noqa: E402
from talvek_e2e.window import find_window, ink_in_box  # noqa: E402
from talvek_e2e.xserver import XServer  # noqa: E402

# Usage count 4; division only; operands 1 to 1; 1 minute; sound on.
SETTINGS = bytes([0x04, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01])
SETTINGS_AFTER = bytes([0x05, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01])
DRILL_MINUTES = 1

# The window's title while the minute runs, and once it is up.
RUNNING_TITLE = "TALVEK: type each answer and press Enter. The drill lasts 1 minute."
TIME_UP_TITLE = "TALVEK: the time is up. The next right answer ends the drill."
# Seconds after the program's start: the last right answer sent before the
# minute, and when the one that ends the drill is sent (the drill's clock
# starts a little after the program).
LAST_ANSWER_IN_TIME_S = 55
ANSWER_AFTER_THE_TIME_S = 62

# The colours a question may be drawn in.
QUESTION_COLOURS = range(0, 14)
# The rows a question takes in the shipped font, and the title's extent in it
# (its shadow included).
QUESTION_ROWS = 24
TITLE_EXTENT = (86, 25)
# Where the question text is drawn: from its first cell's corner to the box's
# inner right edge.
QUESTION_REGION = (layout.QUESTION_AT[0], layout.QUESTION_AT[1], layout.BOX[2] - 1,
                   layout.QUESTION_AT[1] + QUESTION_ROWS - 1)
TITLE_REGION = (layout.TITLE_FACE_AT[0], layout.TITLE_FACE_AT[1], layout.TITLE_FACE_AT[0] + TITLE_EXTENT[0],
                layout.TITLE_FACE_AT[1] + TITLE_EXTENT[1])

# Tones: (Hz, ms).
WRONG_TONE = (110, 500)
RIGHT_TONE = (880, 250)
CLOSING_TUNE = [(220, 300), (440, 300), (880, 300)]

CLEAR_SCREEN = b"\x1b[H\x1b[2J"
YELLOW = b"\x1b[93m"
LIGHT_GREY = b"\x1b[37m"


def date_prefix(day):
    return "%5d%3d%3d" % (day.year, day.month, day.day)


class ShortDrill(unittest.TestCase):
    def assertPixel(self, shot, x, y, colour):
        self.assertEqual(layout.colour_index(shot.at(x, y)), colour,
                         "the colour of pixel (%d, %d), shown as %r" % (x, y, shot.at(x, y)))

    def assertDrillScreen(self, shot):
        """The drill screen's fixed places on the first screenshot."""
        box_left, box_top, box_right, box_bottom = layout.BOX
        background, white = layout.BACKGROUND, layout.BOX_COLOUR
        self.assertPixel(shot, 0, 0, background)
        # A place of the box above the question, and the row and column through it.
        x, y = layout.QUESTION_AT[0] + 30, (box_top + layout.QUESTION_AT[1]) // 2
        self.assertPixel(shot, x, y, white)
        # To the right of the box along that row: the box, a gap, the shadow
        # line 2 away, a gap, the line 4 away, the background; below the box
        # along that column, the same.
        upright = [line for line in layout.BOX_SHADOW if line[0] == line[2]]
        across = [line for line in layout.BOX_SHADOW if line[1] == line[3]]
        shadow_xs, shadow_ys = {line[0] for line in upright}, {line[1] for line in across}
        self.assertEqual((len(shadow_xs), len(shadow_ys)), (2, 2), "the shadow's lines: %r" % layout.BOX_SHADOW)
        for column in range(box_right, max(shadow_xs) + 2):
            self.assertPixel(shot, column, y, white if column == box_right or column in shadow_xs else background)
        for row in range(box_bottom, max(shadow_ys) + 2):
            self.assertPixel(shot, x, row, white if row == box_bottom or row in shadow_ys else background)
        # The shadow lines start shifted along the box's edges.
        first_upright = min(upright)
        self.assertPixel(shot, first_upright[0], first_upright[1] - 1, background)
        first_across = min(across, key=lambda line: line[1])
        self.assertPixel(shot, first_across[0] - 1, first_across[1], background)
        title = [layout.colour_index(rgb) for rgb in shot.region(*TITLE_REGION).values()]
        self.assertIn(layout.TITLE_FACE, title, "a pixel of the title's face colour in the title region")
        self.assertIn(layout.TITLE_SHADOW, title, "a pixel of the title's shadow colour in the title region")
        self.assertLessEqual(set(title), {background, layout.TITLE_FACE, layout.TITLE_SHADOW},
                             "other colours in the title region")

    def assertQuestionAlone(self, ink):
        """The ink in the box is the question alone, in one question colour,
        starting where questions start; returns that colour."""
        self.assertTrue(ink, "the box is empty")
        colours = set(ink.values())
        self.assertEqual(len(colours), 1, "the question is not in one colour: %r" % colours)
        colour = colours.pop()
        self.assertIn(colour, QUESTION_COLOURS, "the question's colour")
        x0, y0, x1, y1 = QUESTION_REGION
        outside = sorted(place for place in ink if not (x0 <= place[0] <= x1 and y0 <= place[1] <= y1))
        self.assertFalse(outside, "ink outside the question's place: %r" % outside[:10])
        self.assertLessEqual(min(x for x, _ in ink), x0 + 4, "the question does not start at x = %d" % x0)
        return colour

    def wait_for_first_question(self, window):
        """The first screenshot that shows a question in the box, once two in a
        row agree (the screen is drawn and the program waits for the answer)."""
        deadline = time.monotonic() + WAIT_S
        previous = None
        while time.monotonic() < deadline:
            shot = window.screenshot()
            if shot is not None:
                ink = ink_in_box(shot)
                if ink and previous is not None and ink == previous:
                    return shot, ink
                previous = ink
            time.sleep(0.2)
        self.fail("no question showed in the box")

    def wait_for_question_again(self, window, program, question_ink):
        """Waits until the box holds the question alone again, drawn as the
        first one was (the feedback is over and its keys flushed). Returns the
        question's colour, or None once the window has closed."""
        question_places = set(question_ink)
        deadline = time.monotonic() + WAIT_S
        while time.monotonic() < deadline:
            shot = window.screenshot()
            if shot is None:
                if not program.running() or not window.exists():
                    return None
            else:
                ink = ink_in_box(shot)
                if set(ink) == question_places and len(set(ink.values())) == 1:
                    return self.assertQuestionAlone(ink)
            time.sleep(0.05)
        self.fail("the question did not show again; the terminal showed:\n%r" % program.tail())

    def wait_for_title(self, window, title):
        """Waits until the window's title is that one."""
        deadline = time.monotonic() + 10
        shown = None
        while time.monotonic() < deadline:
            shown = window.title()
            if shown == title:
                return
            time.sleep(0.1)
        self.fail("the window's title is %r, not %r" % (shown, title))

    def assertTones(self, notes, right_answers):
        """In order: the wrong answer's low tone, one high tone for each right
        answer, then the closing tune's three notes without a gap."""
        expected = [WRONG_TONE] + [RIGHT_TONE] * right_answers + CLOSING_TUNE
        heard = ", ".join("%.1f Hz %.1f ms" % (note.tone_hz, note.length_ms) for note in notes)
        self.assertEqual(len(notes), len(expected), "the number of tones heard (%s)" % heard)
        for index, (note, (tone_hz, length_ms)) in enumerate(zip(notes, expected)):
            self.assertIsNone(note_fault(note, tone_hz, length_ms), "tone %d of %d" % (index + 1, len(notes)))
        lengths = sorted(note.length_ms for note in notes[1:1 + right_answers])
        if lengths:
            median = lengths[len(lengths) // 2]
            self.assertLessEqual(abs(median - RIGHT_TONE[1]), LENGTH_TOLERANCE_MS / 2,
                                 "the right-answer tones' middle length")
        # The closing tune may follow the last right answer's tone at once:
        # closing the window and saving take less than a block of sound.
        for index, note in enumerate(notes[:-3]):
            self.assertTrue(note.after_silence, "tone %d (%r) follows the one before without a gap" % (index + 1, note))
        for note in notes[-2:]:
            self.assertFalse(note.after_silence, "a gap in the closing tune before %r" % note)

    def assertConsole(self, output, summary_line):
        """After the window has closed, the terminal's screen is cleared and
        then holds one empty line and the summary line in yellow (colour 14);
        the colour is set back to light grey (colour 7) after it, and nothing
        follows but the terminal's own settings."""
        cleared = output.rfind(CLEAR_SCREEN)
        self.assertGreaterEqual(cleared, 0, "the terminal's screen was not cleared after the drill:\n%r" % output[-500:])
        after_clear = output[cleared + len(CLEAR_SCREEN):]
        expected = b"\r\n" + YELLOW + summary_line.encode() + LIGHT_GREY
        self.assertEqual(after_clear[:len(expected)], expected, "the terminal after the drill")
        rest = after_clear[len(expected):]
        self.assertRegex(rest, rb"^(\x1b\[[0-9;?]*[A-Za-z])*\Z", "more after the summary line")

    def test_a_one_minute_drill(self):
        talvek = testing.argument(0)
        play = PlayDirectory({"TALVEK.CFG": SETTINGS}, prefix="talvek-drill-")
        self.addCleanup(play.remove)
        speaker = SoundRecorder(play.path("speaker.raw"))
        self.addCleanup(speaker.stop)
        x_server = XServer(800, 600)
        self.addCleanup(x_server.stop)
        first_day = datetime.date.today()
        started = time.monotonic()
        program = Terminal([talvek], play.dir, env={"DISPLAY": x_server.display, "HOME": play.dir,
                                                    **speaker.environment()})
        self.addCleanup(program.close)
        window = find_window(x_server, program)

        shot, question_ink = self.wait_for_first_question(window)
        print("window %d: %d x %d pixels, the picture %d x %d" % (window.id, shot.width, shot.height,
                                                                   shot.shown_width, shot.shown_height))
        self.assertDrillScreen(shot)
        first_colour = self.assertQuestionAlone(question_ink)
        self.assertEqual(window.title(), RUNNING_TITLE, "the window's title as the drill starts")

        window.press("2", "Return")
        next_answer = time.monotonic() + 0.8
        right_answers = 0
        title_turned = False
        while True:
            time.sleep(max(0.0, next_answer - time.monotonic()))
            colour = self.wait_for_question_again(window, program, question_ink)
            if colour is None:
                break
            if right_answers == 0:
                self.assertEqual(colour, first_colour, "the colour of the question asked again after a wrong answer")
            if not title_turned and time.monotonic() - started >= LAST_ANSWER_IN_TIME_S:
                # The question waits past the minute; the title says so.
                self.assertEqual(window.title(), RUNNING_TITLE, "the title before the minute is up")
                time.sleep(max(0.0, started + ANSWER_AFTER_THE_TIME_S - time.monotonic()))
                self.wait_for_title(window, TIME_UP_TITLE)
                title_turned = True
            window.press("1", "Return")
            right_answers += 1
            next_answer = time.monotonic() + 0.5

        exit_code = program.finish(timeout_s=60)
        ran_s = time.monotonic() - started
        last_day = datetime.date.today()
        print("%d right answers after the wrong one; the program ran %.1f s" % (right_answers, ran_s))
        self.assertEqual(exit_code, 0, "the exit code")
        self.assertTrue(title_turned, "the drill ended before its title was seen to turn")
        self.assertGreaterEqual(ran_s, 60 * DRILL_MINUTES, "the drill ended before its minute")

        self.assertEqual(play.read("TALVEK.CFG"), SETTINGS_AFTER, "TALVEK.CFG after the drill")

        days = {date_prefix(first_day), date_prefix(last_day)}
        log = play.read("RESULTS.TXT").decode("ascii")
        match = re.fullmatch(r"Results for TALVEK\r\n\r\n(.{11})  Quest \( div \)   min: 1  max: 1  dur: 1  sound: on\r\n"
                             r"(.{11})      div:\((\d+)/(\d+)\)\r\n", log)
        self.assertTrue(match, "RESULTS.TXT:\n%r" % log)
        self.assertTrue(match.group(1) in days and match.group(2) in days, "the dates of the log: %r" % log)
        summary_line = "%s      div:(%d/%d)\r\n" % (match.group(2), right_answers, right_answers + 1)
        self.assertEqual(log, "Results for TALVEK\r\n\r\n%s  Quest ( div )   min: 1  max: 1  dur: 1  sound: on\r\n%s"
                         % (match.group(1), summary_line), "RESULTS.TXT")

        speaker.stop()
        notes = speaker.notes()
        print("tones heard:")
        shown = ["%r" % note for note in notes]
        for line in shown[:3] + ["..."] + shown[-5:] if len(shown) > 8 else shown:
            print("  " + line)
        lengths = [note.length_ms for note in notes[1:-3]]
        if lengths:
            print("right-answer tones: %d, %.1f to %.1f ms" % (len(lengths), min(lengths), max(lengths)))
        self.assertTones(notes, right_answers)

        self.assertConsole(program.output, summary_line)
        self.assertEqual(play.names(), ["RESULTS.TXT", "TALVEK.CFG", "speaker.raw"], "the files in the play directory")


if __name__ == "__main__":
    testing.main("PATH_TO_TALVEK")
