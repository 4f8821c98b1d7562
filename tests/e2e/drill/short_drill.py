"""End to end: a short real drill of the built talvek, as a child meets it, in
a window on an X server of its own, with keys sent to the window.

One-minute division drill, 1 / 1 only, sound on, usage count 4, no results
log yet. One wrong answer, then right answers, each sent once the question
stands alone in the box, until shortly before the minute is up; then a pause
past the minute, in which the window's title turns from what to do and for
how long to the time being up, and the right answer that ends the drill.
Then: the exit code, the settings file with the count raised, the results
log byte for byte, the tones read back from SDL's disk audio file in order,
and the summary line last on the terminal, in yellow. The first screenshot
is checked at the drill screen's fixed places.

Usage: short_drill.py PATH_TO_TALVEK
"""

import datetime
import os
import re
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree

from drill_window import (WAIT_S, PlayDirectory, Program, XServer, check, check_equal, eight_bit, find_window,
                          notes_of, press_keys, read_samples, take_screenshot, window_title)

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

# The drill's colours as its palette programs them (red, green, blue, 0-63).
PALETTE = [(0, 0, 0), (31, 0, 0), (31, 0, 31), (31, 0, 63), (63, 0, 0), (0, 32, 0), (0, 31, 31), (63, 0, 32),
           (0, 31, 63), (0, 46, 0), (31, 31, 0), (31, 31, 31), (63, 30, 0), (0, 63, 63), (31, 63, 0), (63, 63, 63)]
WHITE = 15
TITLE_FACE = 2
TITLE_SHADOW = 11
QUESTION_COLOURS = range(0, 14)

# Inside the question box, whose corners are (210, 160) and (430, 320).
BOX = (210, 160, 430, 320)
# Where the question text is drawn: its first cell's corner, and the rows it
# takes in the drill font.
QUESTION_REGION = (270, 230, 429, 253)
TITLE_REGION = (277, 50, 363, 75)

# Tones: (Hz, ms).
WRONG_TONE = (110, 500)
RIGHT_TONE = (880, 250)
CLOSING_TUNE = [(220, 300), (440, 300), (880, 300)]
AUDIO_BLOCK_MS = 2048 * 1000 / 48000  # the sound device's block
LENGTH_TOLERANCE_MS = 20 + AUDIO_BLOCK_MS
PITCH_TOLERANCE = 0.03

CLEAR_SCREEN = b"\x1b[H\x1b[2J"
YELLOW = b"\x1b[93m"
LIGHT_GREY = b"\x1b[37m"


def colour_index(rgb):
    """The palette entry that shows as this screen colour, or None."""
    for index, levels in enumerate(PALETTE):
        if all(abs(eight_bit(level) - value) <= 2 for level, value in zip(levels, rgb)):
            return index
    return None


def ink_in_box(shot):
    """The pixels inside the box that are not the box's white:
    {(x, y): palette entry}."""
    white = tuple(eight_bit(level) for level in PALETTE[WHITE])
    ink = {}
    for place, rgb in shot.region(*BOX).items():
        if rgb != white:  # most of the box: the exact white, quickly passed over
            colour = colour_index(rgb)
            if colour != WHITE:
                ink[place] = colour
    return ink


def check_pixel(shot, x, y, colour):
    check_equal(colour_index(shot.at(x, y)), colour, "the colour of pixel (%d, %d), shown as %r" % (x, y, shot.at(x, y)))


def check_drill_screen(shot):
    """The drill screen's fixed places on the first screenshot."""
    check_pixel(shot, 0, 0, 0)
    check_pixel(shot, 300, 200, WHITE)
    # To the right of the box along y = 200: the box, a gap, the shadow line
    # 2 away, a gap, the line 4 away, the background.
    for x, colour in ((430, WHITE), (431, 0), (432, WHITE), (433, 0), (434, WHITE), (435, 0)):
        check_pixel(shot, x, 200, colour)
    # Below the box along x = 300, the same.
    for y, colour in ((320, WHITE), (321, 0), (322, WHITE), (323, 0), (324, WHITE), (325, 0)):
        check_pixel(shot, 300, y, colour)
    # The shadow lines start shifted along the box's edges.
    check_pixel(shot, 432, 161, 0)
    check_pixel(shot, 211, 322, 0)
    title = [colour_index(rgb) for rgb in shot.region(*TITLE_REGION).values()]
    check(TITLE_FACE in title, "no pixel of the title's face colour %d in the title region" % TITLE_FACE)
    check(TITLE_SHADOW in title, "no pixel of the title's shadow colour %d in the title region" % TITLE_SHADOW)
    check(set(title) <= {0, TITLE_FACE, TITLE_SHADOW}, "other colours in the title region: %r" % set(title))


def check_question_alone(ink):
    """The ink in the box is the question alone, in one question colour,
    starting where questions start; returns that colour."""
    check(ink, "the box is empty")
    colours = set(ink.values())
    check(len(colours) == 1, "the question is not in one colour: %r" % colours)
    colour = colours.pop()
    check(colour in QUESTION_COLOURS, "the question's colour is %r" % colour)
    x0, y0, x1, y1 = QUESTION_REGION
    check(all(x0 <= x <= x1 and y0 <= y <= y1 for x, y in ink), "ink outside the question's place: %r"
          % sorted(place for place in ink if not (x0 <= place[0] <= x1 and y0 <= place[1] <= y1))[:10])
    check(min(x for x, _ in ink) <= x0 + 4, "the question does not start at x = %d" % x0)
    return colour


def wait_for_first_question(x_server, window):
    """The first screenshot that shows a question in the box, once two in a
    row agree (the screen is drawn and the program waits for the answer)."""
    deadline = time.monotonic() + WAIT_S
    previous = None
    while time.monotonic() < deadline:
        shot = take_screenshot(x_server, window)
        if shot is not None:
            ink = ink_in_box(shot)
            if ink and previous is not None and ink == previous:
                return shot, ink
            previous = ink
        time.sleep(0.2)
    raise AssertionError("no question showed in the box")


def wait_for_question_again(x_server, window, program, question_ink):
    """Waits until the box holds the question alone again, drawn as the first
    one was (the feedback is over and its keys flushed). Returns the
    question's colour, or None once the window has closed."""
    question_places = set(question_ink)
    deadline = time.monotonic() + WAIT_S
    while time.monotonic() < deadline:
        shot = take_screenshot(x_server, window)
        if shot is None:
            if not program.running() or not window_exists(x_server, window):
                return None
        else:
            ink = ink_in_box(shot)
            if set(ink) == question_places and len(set(ink.values())) == 1:
                return check_question_alone(ink)
        time.sleep(0.05)
    raise AssertionError("the question did not show again; the terminal showed:\n%r" % program.text()[-2000:])


def wait_for_title(x_server, window, title):
    """Waits until the window's title is that one."""
    deadline = time.monotonic() + 10
    shown = None
    while time.monotonic() < deadline:
        shown = window_title(x_server, window)
        if shown == title:
            return
        time.sleep(0.1)
    raise AssertionError("the window's title is %r, not %r" % (shown, title))


def window_exists(x_server, window):
    found = x_server.run("xdotool", "getwindowname", str(window))
    return found is None or found.returncode == 0  # no answer in time: it may still be there


def date_prefix(day):
    return "%5d%3d%3d" % (day.year, day.month, day.day)


def check_tones(notes, right_answers):
    """In order: the wrong answer's low tone, one high tone for each right
    answer, then the closing tune's three notes without a gap."""
    expected = [WRONG_TONE] + [RIGHT_TONE] * right_answers + CLOSING_TUNE
    heard = ", ".join("%.1f Hz %.1f ms" % (note.tone_hz, note.length_ms) for note in notes)
    check_equal(len(notes), len(expected), "the number of tones heard (%s)" % heard)
    for index, (note, (tone_hz, length_ms)) in enumerate(zip(notes, expected)):
        what = "tone %d of %d (%r), expected %d Hz for %d ms" % (index + 1, len(notes), note, tone_hz, length_ms)
        check(abs(note.tone_hz - tone_hz) <= PITCH_TOLERANCE * tone_hz, what)
        check(abs(note.length_ms - length_ms) <= LENGTH_TOLERANCE_MS, what)
    for index, note in enumerate(notes[:-2]):
        check(note.after_silence, "tone %d (%r) follows the one before without a gap" % (index + 1, note))
    for note in notes[-2:]:
        check(not note.after_silence, "a gap in the closing tune before %r" % note)


def check_console(output, summary_line):
    """After the window has closed, the terminal's screen is cleared and then
    holds one empty line and the summary line in yellow (colour 14); the
    colour is set back to light grey (colour 7) after it, and nothing follows
    but the terminal's own settings."""
    cleared = output.rfind(CLEAR_SCREEN)
    check(cleared >= 0, "the terminal's screen was not cleared after the drill:\n%r" % output[-500:])
    after_clear = output[cleared + len(CLEAR_SCREEN):]
    expected = b"\r\n" + YELLOW + summary_line.encode() + LIGHT_GREY
    check_equal(after_clear[:len(expected)], expected, "the terminal after the drill")
    rest = after_clear[len(expected):]
    check(re.fullmatch(rb"(\x1b\[[0-9;?]*[A-Za-z])*", rest), "more after the summary line: %r" % rest)


def main():
    talvek = os.path.abspath(sys.argv[1])
    play = PlayDirectory({"TALVEK.CFG": SETTINGS})
    audio_file = os.path.join(play.path, "speaker.raw")
    x_server = program = None
    try:
        x_server = XServer(800, 600)
        first_day = datetime.date.today()
        started = time.monotonic()
        program = Program(talvek, play.path, x_server.display, audio_file)
        window = find_window(x_server, program, "TALVEK")

        shot, question_ink = wait_for_first_question(x_server, window)
        print("window %d: %d x %d pixels, scaled by %d" % (window, shot.width, shot.height, shot.factor))
        check_drill_screen(shot)
        first_colour = check_question_alone(question_ink)
        check_equal(window_title(x_server, window), RUNNING_TITLE, "the window's title as the drill starts")

        press_keys(x_server, window, "2", "Return")
        next_answer = time.monotonic() + 0.8
        right_answers = 0
        title_turned = False
        while True:
            time.sleep(max(0.0, next_answer - time.monotonic()))
            colour = wait_for_question_again(x_server, window, program, question_ink)
            if colour is None:
                break
            if right_answers == 0:
                check_equal(colour, first_colour, "the colour of the question asked again after a wrong answer")
            if not title_turned and time.monotonic() - started >= LAST_ANSWER_IN_TIME_S:
                # The question waits past the minute; the title says so.
                check_equal(window_title(x_server, window), RUNNING_TITLE, "the title before the minute is up")
                time.sleep(max(0.0, started + ANSWER_AFTER_THE_TIME_S - time.monotonic()))
                wait_for_title(x_server, window, TIME_UP_TITLE)
                title_turned = True
            press_keys(x_server, window, "1", "Return")
            right_answers += 1
            next_answer = time.monotonic() + 0.5

        exit_code = program.wait()
        ran_s = time.monotonic() - started
        last_day = datetime.date.today()
        print("%d right answers after the wrong one; the program ran %.1f s" % (right_answers, ran_s))
        check_equal(exit_code, 0, "the exit code")
        check(title_turned, "the drill ended before its title was seen to turn")
        check(ran_s >= 60 * DRILL_MINUTES, "the drill ended after %.1f s, before its minute" % ran_s)

        check_equal(play.read("TALVEK.CFG"), SETTINGS_AFTER, "TALVEK.CFG after the drill")

        days = {date_prefix(first_day), date_prefix(last_day)}
        log = play.read("RESULTS.TXT").decode("ascii")
        match = re.fullmatch(r"Results for TALVEK\r\n\r\n(.{11})  Quest \( div \)   min: 1  max: 1  dur: 1  sound: on\r\n"
                             r"(.{11})      div:\((\d+)/(\d+)\)\r\n", log)
        check(match, "RESULTS.TXT:\n%r" % log)
        check(match.group(1) in days and match.group(2) in days, "the dates of the log: %r" % log)
        summary_line = "%s      div:(%d/%d)\r\n" % (match.group(2), right_answers, right_answers + 1)
        check_equal(log, "Results for TALVEK\r\n\r\n%s  Quest ( div )   min: 1  max: 1  dur: 1  sound: on\r\n%s"
                    % (match.group(1), summary_line), "RESULTS.TXT")

        notes = notes_of(read_samples(audio_file))
        print("tones heard:")
        shown = ["%r" % note for note in notes]
        for line in shown[:3] + ["..."] + shown[-5:] if len(shown) > 8 else shown:
            print("  " + line)
        lengths = [note.length_ms for note in notes[1:-3]]
        if lengths:
            print("right-answer tones: %d, %.1f to %.1f ms" % (len(lengths), min(lengths), max(lengths)))
        check_tones(notes, right_answers)

        check_console(program.text(), summary_line)
        check_equal(play.names(), ["RESULTS.TXT", "TALVEK.CFG", "speaker.raw"], "the files in the play directory")
        print("passed")
    finally:
        if program is not None:
            program.close()
        if x_server is not None:
            x_server.stop()
        play.remove()


if __name__ == "__main__":
    main()
