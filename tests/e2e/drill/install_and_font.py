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

Usage: install_and_font.py CASE PATH_TO_TALVEK [BUILD_DIR CMAKE]
"""

import os
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree

from drill_window import (WAIT_S, PlayDirectory, Program, XServer, check, check_equal, eight_bit, find_window,
                          press_keys, take_screenshot)

# Addition only, 1 + 1, no minutes, sound on: one right answer ends the drill.
CFG_ONE_QUESTION = bytes([4, 0, 1, 0, 0, 0, 1, 1, 0, 1])
# Addition only, 1 + 1, 30 minutes, sound off: the drill waits at its question.
CFG_LONG_DRILL = bytes([4, 0, 1, 0, 0, 0, 1, 1, 30, 0])

PALETTE = [(0, 0, 0), (31, 0, 0), (31, 0, 31), (31, 0, 63), (63, 0, 0), (0, 32, 0), (0, 31, 31), (63, 0, 32),
           (0, 31, 63), (0, 46, 0), (31, 31, 0), (31, 31, 31), (63, 30, 0), (0, 63, 63), (31, 63, 0), (63, 63, 63)]
BOX = (210, 160, 430, 320)


def colour_index(rgb):
    for index, levels in enumerate(PALETTE):
        if all(abs(eight_bit(level) - value) <= 2 for level, value in zip(levels, rgb)):
            return index
    return None


def colours_of(shot, x0, y0, x1, y1):
    return {place: colour_index(rgb) for place, rgb in shot.region(x0, y0, x1, y1).items()}


def wait_for(x_server, window, program, what, test):
    """The first screenshot for which test(shot) holds."""
    deadline = time.monotonic() + WAIT_S
    while time.monotonic() < deadline:
        shot = take_screenshot(x_server, window)
        if shot is not None and test(shot):
            return shot
        check(program.running(), "the program ended before %s:\n%r" % (what, program.text()[-2000:]))
        time.sleep(0.1)
    raise AssertionError("%s did not show; the terminal showed:\n%r" % (what, program.text()[-2000:]))


# --- installed under a long path ------------------------------------------


def installed_under_a_long_path(talvek, build_dir, cmake):
    root = tempfile.mkdtemp(prefix="talvek-install-")
    prefix = root
    while len(prefix) < 300:
        prefix = os.path.join(prefix, "a-deep-folder-of-a-packager-or-a-home-directory")
    play = PlayDirectory({"TALVEK.CFG": CFG_ONE_QUESTION})
    x_server = program = None
    try:
        installed = subprocess.run([cmake, "--install", build_dir, "--prefix", prefix], capture_output=True, text=True)
        check_equal(installed.returncode, 0, "cmake --install's exit code (%s)" % installed.stderr)
        executable = os.path.join(prefix, "bin", "talvek")
        font = os.path.join(prefix, "share", "talvek", "TALVEK.FNT")
        check(os.path.isfile(executable) and os.path.isfile(font), "the installed program and font")
        print("installed under a prefix of %d characters; the font's path has %d" % (len(prefix), len(font)))
        check(len(font) > 300, "the font's path is %d characters" % len(font))

        x_server = XServer(800, 600)
        program = Program(executable, play.path, x_server.display, os.path.join(play.path, "speaker.raw"))
        window = find_window(x_server, program, "TALVEK")

        def question_shown(shot):
            # The title in its two colours above the box, and ink in the box.
            title = set(colours_of(shot, 270, 45, 380, 95).values())
            box = colours_of(shot, 260, 225, 420, 260)
            return {2, 11} <= title and any(colour not in (15, None) for colour in box.values())

        wait_for(x_server, window, program, "the drill screen with its title and question", question_shown)
        press_keys(x_server, window, "2", "Return")
        exit_code = program.wait()
        output = program.text()
        check(b"Runtime error" not in output, "a runtime error: %r" % output[-500:])
        check_equal(exit_code, 0, "the exit code")
        check(b"add:(1/1)" in output, "the summary line of the drill: %r" % output[-500:])
        print("passed")
    finally:
        if program is not None:
            program.close()
        if x_server is not None:
            x_server.stop()
        play.remove()
        subprocess.run(["rm", "-rf", root])


# --- a wide font -------------------------------------------------------------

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


# "1 + 1 = " from (270, 230): glyphs at 270, 322, 374, 426, so the "=" covers
# 426 to 465, of which 431 to 465 lie right of the box. The echo starts after
# the question and a blank: 270 + 4 * 40 + 5 * 12 = 490.
QUESTION_RIGHT_OF_BOX = (431, 230, 465, 279)
ECHO = (490, 230, 529, 279)
BEYOND = (431, 225, 639, 285)  # right of the box, around the question's rows


def wide_font_keeps_the_question(talvek):
    play = PlayDirectory({"TALVEK.CFG": CFG_LONG_DRILL, "TALVEK.FNT": block_font()})
    x_server = program = None
    try:
        x_server = XServer(800, 600)
        program = Program(talvek, play.path, x_server.display, os.path.join(play.path, "speaker.raw"))
        window = find_window(x_server, program, "TALVEK")

        def question_colour(shot):
            """The colour of the question's first glyph, inside the box."""
            return colour_index(shot.at(280, 240))

        # A question in black shows nothing right of the box: answer it and
        # take the next one (1 + 1 again, in a colour drawn anew).
        for _ in range(20):
            shot = wait_for(x_server, window, program, "the question",
                            lambda s: question_colour(s) not in (15, None))
            colour = question_colour(shot)
            if colour != 0:
                break
            press_keys(x_server, window, "2", "Return")
            time.sleep(1.0)
        check(colour != 0, "every question came in black")
        print("the question is in colour %d" % colour)

        before = colours_of(shot, *BEYOND)
        question = {place for place, c in before.items() if c == colour}
        x0, y0, x1, y1 = QUESTION_RIGHT_OF_BOX
        expected_question = {(x, y) for x in range(x0, x1 + 1) for y in range(y0, y1 + 1)}
        check_equal(question, expected_question, "the question's pixels right of the box")

        press_keys(x_server, window, "7")
        echo_places = {(x, y) for x in range(ECHO[0], ECHO[2] + 1) for y in range(ECHO[1], ECHO[3] + 1)}
        typed = wait_for(x_server, window, program, "the echo of 7",
                         lambda s: colour_index(s.at(500, 240)) == colour)
        after_digit = colours_of(typed, *BEYOND)
        wrong = {p: c for p, c in after_digit.items()
                 if c != (colour if p in question or p in echo_places else before[p])}
        check(not wrong, "right of the box after a digit, pixels other than the question and the echo: %r"
              % sorted(wrong.items())[:10])

        press_keys(x_server, window, "BackSpace")
        taken_back = wait_for(x_server, window, program, "the echo taken back",
                              lambda s: colour_index(s.at(500, 240)) == 0)
        after_backspace = colours_of(taken_back, *BEYOND)
        changed = {p: (before[p], c) for p, c in after_backspace.items() if c != before[p]}
        check(not changed, "right of the box after Backspace, pixels changed (before, after): %r"
              % sorted(changed.items())[:10])
        print("the question's %d pixels right of the box survived an echo and its wipe" % len(question))
        print("passed")
    finally:
        if program is not None:
            program.close()
        if x_server is not None:
            x_server.stop()
        play.remove()


def main():
    case, talvek = sys.argv[1], os.path.abspath(sys.argv[2])
    if case == "installed_under_a_long_path":
        installed_under_a_long_path(talvek, os.path.abspath(sys.argv[3]), sys.argv[4])
    elif case == "wide_font_keeps_the_question":
        wide_font_keeps_the_question(talvek)
    else:
        raise SystemExit("unknown case %s" % case)


if __name__ == "__main__":
    main()
