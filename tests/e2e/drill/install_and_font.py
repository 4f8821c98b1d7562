"""End to end, in a real window under Xvfb: the program installed under a very
long path, and a custom font wider than the question box.

  installed_under_a_long_path: `cmake --install` of the build into a prefix
    of more than 300 characters; the installed program runs a one-question
    drill from a directory that holds only its settings, with the font taken
    from PREFIX/share/talvek (until it was opened by its whole path, such a
    path stopped the program with "Runtime error 002").
  wide_font_keeps_the_question: a TALVEK.FNT of 40-pixel blocks in the play
    directory, so that the question "1 + 1 = " reaches past the box's right
    edge; typing a digit and taking it back leaves the question's pixels
    right of the box as they were, and only the echo's own pixels go back to
    the background.

Usage: install_and_font.py PATH_TO_TALVEK BUILD_DIR CMAKE [unittest options]
"""

import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from talvek_e2e import layout, testing  # noqa: E402
from talvek_e2e.play import PlayDirectory  # noqa: E402
from talvek_e2e.sound import disk_audio  # noqa: E402
from talvek_e2e.terminal import Terminal  # noqa: E402
from talvek_e2e.window import find_window  # noqa: E402
from talvek_e2e.xserver import XServer  # noqa: E402

# Addition only, 1 + 1, no minutes, sound on: one right answer ends the drill.
CFG_ONE_QUESTION = bytes([4, 0, 1, 0, 0, 0, 1, 1, 0, 1])
# Addition only, 1 + 1, 30 minutes, sound off: the drill waits at its question.
CFG_LONG_DRILL = bytes([4, 0, 1, 0, 0, 0, 1, 1, 30, 0])

GLYPH_WIDTH, GLYPH_HEIGHT, SPACE_ADVANCE = 40, 50, 12


def block_font():
    """Every character a solid block of 40 x 50 pixels advancing 40; the blank
    no ink, advancing 12."""
    per_row = (GLYPH_WIDTH + 7) // 8
    data = bytearray([GLYPH_WIDTH + 160, GLYPH_HEIGHT])
    data += bytes(SPACE_ADVANCE if code == 32 else GLYPH_WIDTH for code in range(256))
    for code in range(127):
        row = bytearray()
        for byte in range(per_row):
            columns = max(0, min(8, GLYPH_WIDTH - 8 * byte))
            row.append(0 if code == 32 else (0xFF00 >> columns) & 0xFF)
        data += bytes(row) * GLYPH_HEIGHT
    return bytes(data)


# "1 + 1 = " from the question's start: four glyphs and four blanks, so the
# "=" covers the 40 pixels from x0 + 3 * (40 + 12), and those past the box's
# right edge lie right of the box. The echo starts after the question and a
# blank: at its own start plus 4 * 40 + 5 * 12.
_X0, _Y0 = layout.QUESTION_AT
_EQUALS = _X0 + 3 * (GLYPH_WIDTH + SPACE_ADVANCE)
QUESTION_RIGHT_OF_BOX = (layout.BOX[2] + 1, _Y0, _EQUALS + GLYPH_WIDTH - 1, _Y0 + GLYPH_HEIGHT - 1)
_ECHO_X = layout.ANSWER_ECHO_X + 4 * GLYPH_WIDTH + 5 * SPACE_ADVANCE
ECHO = (_ECHO_X, layout.ANSWER_Y, _ECHO_X + GLYPH_WIDTH - 1, layout.ANSWER_Y + GLYPH_HEIGHT - 1)
# Right of the box, around the question's rows, to the screen's edge.
BEYOND = (layout.BOX[2] + 1, _Y0 - 5, layout.SCREEN_WIDTH - 1, _Y0 + GLYPH_HEIGHT + 5)


class DrillWindow(unittest.TestCase):
    def drill(self, executable, play):
        """The program on an X server of its own, its window once shown."""
        x_server = XServer(800, 600)
        self.addCleanup(x_server.stop)
        program = Terminal([executable], play.dir, env={"DISPLAY": x_server.display, "HOME": play.dir,
                                                        **disk_audio(play.path("speaker.raw"))})
        self.addCleanup(program.close)
        return program, find_window(x_server, program)

    def test_installed_under_a_long_path(self):
        root = tempfile.mkdtemp(prefix="talvek-install-")
        self.addCleanup(subprocess.run, ["rm", "-rf", root])
        prefix = root
        while len(prefix) < 300:
            prefix = os.path.join(prefix, "a-deep-folder-of-a-packager-or-a-home-directory")
        play = PlayDirectory({"TALVEK.CFG": CFG_ONE_QUESTION}, prefix="talvek-drill-")
        self.addCleanup(play.remove)
        installed = subprocess.run([testing.argument(2, path=False), "--install", testing.argument(1), "--prefix",
                                    prefix], capture_output=True, text=True)
        self.assertEqual(installed.returncode, 0, "cmake --install's exit code (%s)" % installed.stderr)
        executable = os.path.join(prefix, "bin", "talvek")
        font = os.path.join(prefix, "share", "talvek", "TALVEK.FNT")
        self.assertTrue(os.path.isfile(executable) and os.path.isfile(font), "the installed program and font")
        print("installed under a prefix of %d characters; the font's path has %d" % (len(prefix), len(font)))
        self.assertGreater(len(font), 300, "the font's path")

        program, window = self.drill(executable, play)

        def question_shown(shot):
            # The title in its two colours above the box, and ink in the box.
            x, y = layout.TITLE_FACE_AT
            title = set(shot.colours(x - 7, y - 5, x + 103, y + 45).values())
            box = shot.colours(_X0 - 10, _Y0 - 5, layout.BOX[2] - 10, _Y0 + 30)
            return {layout.TITLE_FACE, layout.TITLE_SHADOW} <= title and any(
                colour not in (layout.BOX_COLOUR, None) for colour in box.values())

        window.wait_for_shot("the drill screen with its title and question", question_shown, program)
        window.press("2", "Return")
        exit_code = program.finish()
        output = program.output
        self.assertNotIn(b"Runtime error", output, "a runtime error: %r" % output[-500:])
        self.assertEqual(exit_code, 0, "the exit code")
        self.assertIn(b"add:(1/1)", output, "the summary line of the drill")

    def test_wide_font_keeps_the_question(self):
        play = PlayDirectory({"TALVEK.CFG": CFG_LONG_DRILL, "TALVEK.FNT": block_font()}, prefix="talvek-drill-")
        self.addCleanup(play.remove)
        program, window = self.drill(testing.argument(0), play)

        def question_colour(shot):
            """The colour of the question's first glyph, inside the box."""
            return layout.colour_index(shot.at(_X0 + 10, _Y0 + 10))

        # A question in black shows nothing right of the box: answer it and
        # take the next one (1 + 1 again, in a colour drawn anew).
        for _ in range(20):
            shot = window.wait_for_shot("the question", lambda s: question_colour(s) not in (layout.BOX_COLOUR, None),
                                        program)
            colour = question_colour(shot)
            if colour != layout.BACKGROUND:
                break
            window.press("2", "Return")
            time.sleep(1.0)
        self.assertNotEqual(colour, layout.BACKGROUND, "every question came in black")
        print("the question is in colour %d" % colour)

        before = shot.colours(*BEYOND)
        question = {place for place, c in before.items() if c == colour}
        x0, y0, x1, y1 = QUESTION_RIGHT_OF_BOX
        expected_question = {(x, y) for x in range(x0, x1 + 1) for y in range(y0, y1 + 1)}
        self.assertEqual(question, expected_question, "the question's pixels right of the box")

        window.press("7")
        echo_places = {(x, y) for x in range(ECHO[0], ECHO[2] + 1) for y in range(ECHO[1], ECHO[3] + 1)}
        inside_echo = (ECHO[0] + 10, ECHO[1] + 10)
        typed = window.wait_for_shot("the echo of 7", lambda s: layout.colour_index(s.at(*inside_echo)) == colour,
                                     program)
        after_digit = typed.colours(*BEYOND)
        wrong = {p: c for p, c in after_digit.items()
                 if c != (colour if p in question or p in echo_places else before[p])}
        self.assertFalse(wrong, "right of the box after a digit, pixels other than the question and the echo: %r"
                         % sorted(wrong.items())[:10])

        window.press("BackSpace")
        taken_back = window.wait_for_shot(
            "the echo taken back", lambda s: layout.colour_index(s.at(*inside_echo)) == layout.BACKGROUND, program)
        after_backspace = taken_back.colours(*BEYOND)
        changed = {p: (before[p], c) for p, c in after_backspace.items() if c != before[p]}
        self.assertFalse(changed, "right of the box after Backspace, pixels changed (before, after): %r"
                         % sorted(changed.items())[:10])
        print("the question's %d pixels right of the box survived an echo and its wipe" % len(question))


if __name__ == "__main__":
    testing.main("PATH_TO_TALVEK", "BUILD_DIR", "CMAKE")
