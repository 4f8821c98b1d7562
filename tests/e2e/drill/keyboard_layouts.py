"""End to end: the drill window takes the digits that each keyboard layout
types, as a PC's keyboard driver gave its country's characters.

One X server (Xvfb, kept from resetting so that a layout set with setxkbmap
stays), and for each of the layouts us, fr, de and cz a drill of its own: one
question, 2 + 2, drawn in a font of the test's own in which digit d is a block
of d + 1 rows, so that the echo after the question reads back as digits from a
screenshot. Keys go to the window with xdotool, by the names of the layout's
symbols; after each group of keys the echo must show exactly the digits the
group types. A group that must type nothing ends with a digit, whose arrival
shows that the keys before it were taken and gave nothing.

Every layout: each digit of the number row as the layout types it (Shift and
the key on AZERTY and Czech), the number row's keys that type no digit (é
alone, Shift+3 = "#" on US), the keypad with and without Num Lock, Alt or Ctrl
with a digit, Alt+Backspace and Ctrl+Enter (nothing taken back, nothing
judged), Ctrl+H and the left arrow (each takes a digit back), and at the end
the right answer with Enter, keypad Enter or Ctrl+M: the drill ends with exit
code 0 and the log counts one right answer of one, so no key before it was
judged. On the first layout the window's title, least size and icon are
checked too.

Usage: keyboard_layouts.py PATH_TO_TALVEK [unittest options]
"""

import os
import sys
import time
import unittest

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from talvek_e2e import WAIT_S, layout, testing  # noqa: E402
from talvek_e2e.play import PlayDirectory  # noqa: E402
from talvek_e2e.sound import disk_audio  # noqa: E402
from talvek_e2e.terminal import Terminal  # noqa: E402
from talvek_e2e.window import find_window  # noqa: E402
from talvek_e2e.xserver import XServer  # noqa: E402

# Count 4, addition only, operands 2 to 2, a drill of 0 minutes (over at the
# first right answer), sound off.
SETTINGS = bytes([0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x02, 0x00, 0x00])
QUESTION = "2 + 2 = "
ANSWER = "4"
TIME_UP_TITLE = "TALVEK: the time is up. The next right answer ends the drill."

# The test's font: every glyph 8 pixels wide and advancing 8, but the blank,
# which advances 12; digit d inks rows 0 to d, any other character rows 0 to
# 9 and 47 to 49. 50 rows in all.
GLYPH_WIDTH = 8
FONT_HEIGHT = 50
SPACE_ADVANCE = 12


def advance(character):
    return SPACE_ADVANCE if character == " " else GLYPH_WIDTH


def font_file():
    """TALVEK.FNT: the cell width + 160, the height, 256 advances, then the
    bitmaps of codes 0 to 126, one byte a row."""
    data = bytearray([GLYPH_WIDTH + 160, FONT_HEIGHT])
    data += bytes(advance(chr(code)) if 31 <= code <= 126 else 0 for code in range(256))
    for code in range(127):
        character = chr(code)
        for row in range(FONT_HEIGHT):
            if code < 31 or character == " ":
                inked = False
            elif character.isdigit():
                inked = row <= int(character)
            else:
                inked = row <= 9 or row >= 47
            data.append(0xFF if inked else 0)
    return bytes(data)


# Where the echo starts: after the question and one blank, on the row of the
# question.
ECHO_X = layout.ANSWER_ECHO_X + sum(advance(c) for c in QUESTION + " ")
ECHO_Y = layout.ANSWER_Y
WHITE = layout.shown(layout.BOX_COLOUR)
MOST_DIGITS = 8  # the echo stays inside the question box


def echo_in(shot):
    """The digits that the echo shows, read cell by cell: the inked rows of a
    cell, from the top and the same in each of its columns, give its digit.
    None when a cell holds no digit."""
    digits = ""
    for cell in range(MOST_DIGITS + 1):
        left = ECHO_X + GLYPH_WIDTH * cell
        heights = set()
        for x in range(left, left + GLYPH_WIDTH):
            height = 0
            while height < 11 and shot.at(x, ECHO_Y + height) != WHITE:
                height += 1
            heights.add(height)
        if heights == {0}:
            return digits
        height = heights.pop()
        if heights or not 1 <= height <= 10:
            return None
        digits += str(height - 1)
    return digits


# How each layout types its digits, and keys of its number row (and a letter)
# that type no digit. xdotool finds a symbol's key in the active layout.
LAYOUTS = {
    "us": {
        "digits": {d: str(d) for d in range(10)},
        "no_digit": ["shift+3", "shift+1", "shift+0", "a", "minus"],
        "enter": "Return",
    },
    "fr": {
        "digits": {1: "shift+ampersand", 2: "shift+eacute", 3: "shift+quotedbl", 4: "shift+apostrophe",
                   5: "shift+parenleft", 6: "shift+minus", 7: "shift+egrave", 8: "shift+underscore",
                   9: "shift+ccedilla", 0: "shift+agrave"},
        "no_digit": ["ampersand", "eacute", "quotedbl", "apostrophe", "parenleft", "minus", "egrave", "underscore",
                     "ccedilla", "agrave", "q"],
        "enter": "ctrl+m",
    },
    "de": {
        "digits": {d: str(d) for d in range(10)},
        "no_digit": ["shift+2", "shift+3", "shift+0", "z", "ssharp"],
        "enter": "KP_Enter",
    },
    "cz": {
        "digits": {1: "shift+plus", 2: "shift+ecaron", 3: "shift+scaron", 4: "shift+ccaron", 5: "shift+rcaron",
                   6: "shift+zcaron", 7: "shift+yacute", 8: "shift+aacute", 9: "shift+iacute", 0: "shift+eacute"},
        "no_digit": ["plus", "ecaron", "scaron", "ccaron", "rcaron", "zcaron", "yacute", "aacute", "iacute", "eacute",
                     "y"],
        "enter": "Return",
    },
}


class KeyboardLayouts(unittest.TestCase):
    def read_echo(self, window, expected, program):
        """Waits until the echo shows the expected digits; fails with what it
        showed last when it does not."""
        deadline = time.monotonic() + 15
        seen = None
        while time.monotonic() < deadline:
            shot = window.screenshot()
            if shot is not None:
                seen = echo_in(shot)
                if seen == expected:
                    return
            self.assertTrue(program.running(), "the program ended (%s); the terminal showed:\n%r"
                            % (program.process.returncode, program.tail()))
            time.sleep(0.1)
        self.fail("the echo shows %r, not %r" % (seen, expected))

    def assertWindowManagerHints(self, window):
        """A moment after the first picture, the window asks for at least
        640 x 480 and has its icon, drawn in code: 64 x 64, black, a white box
        with a grey shadow down and to the right, a blue plus in the middle of
        the box."""
        deadline = time.monotonic() + 5
        while True:
            least, icon = window.minimum_size(), window.icon()
            if (least and icon) or time.monotonic() > deadline:
                break
            time.sleep(0.05)
        self.assertEqual(least, (640, 480), "the window's least size (WM_NORMAL_HINTS)")
        self.assertIsNotNone(icon, "the window has no _NET_WM_ICON")
        width, height, pixels = icon
        self.assertEqual((width, height), (64, 64), "the icon's size")
        self.assertEqual(len(pixels), 64 * 64, "the icon's pixel count")

        def at(x, y):
            return pixels[y * width + x]

        for (x, y), colour, what in [((0, 0), 0xFF000000, "a corner"), ((20, 20), 0xFFFFFFFF, "the box"),
                                     ((56, 50), 0xFF7D7D7D, "the shadow"), ((29, 29), 0xFF007DFF, "the plus"),
                                     ((7, 50), 0xFF000000, "left of the shadow"), ((62, 30), 0xFF000000, "the right")]:
            self.assertEqual(at(x, y), colour, "the icon's colour at %s (%d, %d)" % (what, x, y))
        self.assertEqual(sorted(set(pixels)), [0xFF000000, 0xFF007DFF, 0xFF7D7D7D, 0xFFFFFFFF], "the icon's colours")

    def drill_on(self, x_server, layout_name, first):
        keys = LAYOUTS[layout_name]
        x_server.set_keymap(layout_name)
        play = PlayDirectory({"TALVEK.CFG": SETTINGS, "TALVEK.FNT": font_file()}, prefix="talvek-drill-")
        self.addCleanup(play.remove)
        program = Terminal([testing.argument(0)], play.dir, env={"DISPLAY": x_server.display, "HOME": play.dir,
                                                                 **disk_audio(play.path("speaker.raw"))})
        self.addCleanup(program.close)
        window = find_window(x_server, program)
        window.wait_for_shot("the question alone in the box", lambda shot: shot.at(*layout.QUESTION_AT) != WHITE
                             and echo_in(shot) == "", program, WAIT_S)
        if first:
            self.assertEqual(window.title(), TIME_UP_TITLE, "the title of a drill of no minutes")
            self.assertWindowManagerHints(window)

        echo = ""

        def step(what, sent, expected):
            nonlocal echo
            window.press(*sent)
            try:
                self.read_echo(window, expected, program)
            except AssertionError as failure:
                raise AssertionError("%s, %s: keys %s after %r: %s" % (layout_name, what, " ".join(sent), echo,
                                                                         failure))
            echo = expected

        def clear():
            return ["BackSpace"] * len(echo)

        for digit in [1, 2, 3, 4, 5, 6, 7, 8, 9, 0]:
            step("the number row's %d" % digit, clear() + [keys["digits"][digit]], str(digit))
        step("keys that type no digit", clear() + keys["no_digit"] + [keys["digits"][3]], "3")
        step("the keypad, Num Lock on and off", clear() + ["KP_7", "KP_Home", "KP_0", "KP_Insert"], "7700")
        step("Alt or Ctrl with a digit",
             ["alt+" + keys["digits"][1], "ctrl+" + keys["digits"][2], "alt+KP_5", "ctrl+KP_6", keys["digits"][9]],
             "77009")
        step("Alt+Backspace, Ctrl+Enter, Ctrl or Alt and the left arrow",
             ["alt+BackSpace", "ctrl+Return", "ctrl+KP_Enter", "ctrl+Left", "alt+Left", keys["digits"][1]], "770091")
        step("Ctrl+H", ["ctrl+h"], "77009")
        step("the left arrow", ["Left"], "7700")
        step("Backspace", ["BackSpace"], "770")
        step("the answer", clear() + [keys["digits"][int(ANSWER)]], ANSWER)
        window.press(keys["enter"])

        self.assertEqual(program.finish(), 0, "%s: the exit code after %s" % (layout_name, keys["enter"]))
        log = play.read("RESULTS.TXT").decode("ascii")
        self.assertRegex(log, r"^Results for TALVEK\r\n\r\n.{11}  Quest \( add \)   min: 2  max: 2  dur: 0  sound: off"
                              r"\r\n.{11}      add:\(1/1\)\r\n\Z", "%s: RESULTS.TXT" % layout_name)
        print("%s: every key as the layout types it; %s gave the answer" % (layout_name, keys["enter"]))

    def test_the_digits_of_each_layout(self):
        x_server = XServer(800, 600)
        self.addCleanup(x_server.stop)
        for index, layout_name in enumerate(["us", "fr", "de", "cz"]):
            with self.subTest(layout=layout_name):
                self.drill_on(x_server, layout_name, index == 0)


if __name__ == "__main__":
    testing.main("PATH_TO_TALVEK")
