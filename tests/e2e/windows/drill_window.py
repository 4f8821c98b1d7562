"""End to end: a short drill of talvek.exe under Wine, in its window on an X
server of its own (openbox gives it the focus), driven by keys; and the same
first question in the Linux talvek's window, for the picture.

Division 1 / 1 only, sound on, so both programs ask 1 / 1 first and draw the
same screen: the Windows window's first screenshot equals the Linux one's
pixel for pixel, but for the question's colour, which each run picks at
random (the places of its ink are the same), and the elapsed time, which
each shows as it is when the screenshot is taken. The keyboard is French
(AZERTY): the wrong answer 2 is typed as Shift and the key of e acute, as
that layout types a 2; the right answers are the keypad's 1 and its Enter.
Before them, F11 makes the window fill the screen, the picture scaled to
it, and Alt+Enter brings it back to its size and first picture.
Then the window's close button: the console's line, the exit code 130 (as
Ctrl+C), the settings file as it was and the results log as the Linux
drill's was left when its window was closed (the drill's first line, no
result); and the tones as
the sound device recorded them (Wine's ALSA output into a file device, one
file for each opening): the wrong answer's low tone, then a high tone for
each right answer, at their pitch and length, all in one opening of the
device; and, after a silence long enough for the device to close, a second
opening for a digit typed (the speaker gets ready for the answer's tone),
silent, as the window is closed before its Enter.

Usage: drill_window.py WINE_PREFIX_LINK TALVEK_EXE LINUX_TALVEK [unittest options]
"""

import os
import re
import sys
import time
import unittest

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from talvek_e2e import WAIT_S, layout, testing  # noqa: E402
from talvek_e2e.play import PlayDirectory  # noqa: E402
from talvek_e2e.sound import note_fault, notes_of, samples_of  # noqa: E402
from talvek_e2e.terminal import Terminal  # noqa: E402
from talvek_e2e.window import Window, find_window, ink_in_box  # noqa: E402
from talvek_e2e.wine import Prefix, WindowManager  # noqa: E402
from talvek_e2e.xserver import XServer  # noqa: E402

# Usage count 4; division only; operands 1 to 1; 1 minute; sound on.
SETTINGS = bytes([0x04, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01])
RUNNING_TITLE = "TALVEK: type each answer and press Enter. The drill lasts 1 minute."
STOPPED_LINE = "Drill stopped: its window was closed, and nothing was recorded."
EXIT_WINDOW_CLOSED = 130

# Tones: (Hz, ms).
WRONG_TONE = (110, 500)
RIGHT_TONE = (880, 250)
RIGHT_ANSWERS = 2
WINE_MONITOR = (1024, 768)
# Long enough a silence for the speaker to have closed its device (a
# second of silence, then the time it takes to see it played out).
DEVICE_CLOSED_AFTER_S = 2.0

WINDOW_ICON_HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "src", "platform",
                                  "shared", "window_icon.h")

# The elapsed time's text, MM:SS in the built-in 8 x 8 font.
CLOCK = (layout.CLOCK_AT[0], layout.CLOCK_AT[1], layout.CLOCK_AT[0] + 5 * 8 - 1, layout.CLOCK_AT[1] + 8 - 1)


def first_question(window, program):
    """The first screenshot that shows a question in the box, once two in a
    row agree (the screen is drawn and the program waits for the answer), and
    the question's ink in it."""
    deadline = time.monotonic() + WAIT_S
    previous = None
    while time.monotonic() < deadline:
        shot = window.screenshot()
        if shot is not None:
            ink = ink_in_box(shot)
            if ink and previous is not None and ink == previous:
                return shot, ink
            previous = ink
        if not program.running():
            raise AssertionError("the program ended before its first question:\n%r" % program.tail())
        time.sleep(0.2)
    raise AssertionError("no question showed in the box; the terminal showed:\n%r" % program.tail())


def question_again(window, program, question_ink):
    """Waits until the box holds the question alone again, drawn as the first
    one was (the feedback is over)."""
    deadline = time.monotonic() + WAIT_S
    while time.monotonic() < deadline:
        shot = window.screenshot()
        if shot is not None:
            ink = ink_in_box(shot)
            if set(ink) == set(question_ink) and len(set(ink.values())) == 1:
                return
        if not program.running():
            raise AssertionError("the program ended during the drill:\n%r" % program.tail())
        time.sleep(0.05)
    raise AssertionError("the question did not show again; the terminal showed:\n%r" % program.tail())


def shot_of_size(window, program, size):
    """The window's next screenshot of that size (width, height)."""
    deadline = time.monotonic() + WAIT_S
    while time.monotonic() < deadline:
        shot = window.screenshot()
        if shot is not None and (shot.width, shot.height) == size:
            return shot
        if not program.running():
            raise AssertionError("the program ended:\n%r" % program.tail())
        time.sleep(0.1)
    raise AssertionError("the window did not become %d x %d" % size)


def icon_design():
    """The drill window's icon as window_icon.h draws it: (size, [[0xRRGGBB]])."""
    with open(WINDOW_ICON_HEADER, encoding="utf-8") as file:
        source = file.read()
    rects = {name: tuple(int(v) for v in values.split(","))
             for name, values in re.findall(r"IconRect (\w+)\{([\d, ]+)\};", source)}
    colours = {name: int(value, 16) & 0xFFFFFF
               for name, value in re.findall(r"uint32_t (\w+) = 0x([0-9A-Fa-f]{8});", source)}
    size = int(re.search(r"IconSize = (\d+);", source).group(1))
    design = [[colours["Black"]] * size for _ in range(size)]
    for rect, colour in [("Shadow", "ShadowGrey"), ("Box", "BoxWhite"), ("PlusUpright", "PlusBlue"),
                         ("PlusAcross", "PlusBlue")]:
        left, top, width, height = rects[rect]
        for y in range(top, top + height):
            for x in range(left, left + width):
                design[y][x] = colours[colour]
    return size, design


def in_clock(x, y):
    return CLOCK[0] <= x <= CLOCK[2] and CLOCK[1] <= y <= CLOCK[3]


def desktops_without_display(prefix):
    """The prefix's desktop processes (explorer.exe) that run with no X
    display. While one runs, every window of the prefix goes to a desktop
    with no screen, and the drill window is refused: the one that the
    prefix's making started ends a moment after it, and one that a test of
    the console started ends a moment after that test's processes."""
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % name, "rb") as f:
                command = f.read()
            with open("/proc/%s/environ" % name, "rb") as f:
                variables = dict(entry.split(b"=", 1) for entry in f.read().split(b"\0") if b"=" in entry)
        except OSError:
            continue  # ended meanwhile, or not ours to read
        if b"explorer.exe" in command and variables.get(b"WINEPREFIX") == prefix.path.encode() \
                and b"DISPLAY" not in variables:
            found.append(int(name))
    return found


def wait_for_a_desktop_with_display(prefix):
    deadline = time.monotonic() + WAIT_S
    while desktops_without_display(prefix):
        if time.monotonic() > deadline:
            raise AssertionError("the prefix's desktop without a display did not end")
        time.sleep(0.1)


def activate(x_server, window, program):
    """Makes the window the active one, as a click on it would, and waits
    until the window manager says it is: Wine takes keys only for it then."""
    deadline = time.monotonic() + WAIT_S
    while time.monotonic() < deadline:
        x_server.run("xdotool", "windowactivate", "--sync", str(window.id))
        active = x_server.run("xdotool", "getactivewindow")
        if active is not None and active.returncode == 0 and active.stdout.strip() == str(window.id).encode():
            return
        if not program.running():
            raise AssertionError("talvek.exe ended before its window was active:\n%r" % program.tail())
        time.sleep(0.1)
    raise AssertionError("the drill window never became the active one")


def wine_window(x_server, program):
    """The Windows program's drill window, once it shows, activated (with a
    window manager, keys reach a Wine window only once it has the focus)."""
    deadline = time.monotonic() + WAIT_S
    while time.monotonic() < deadline:
        found = x_server.run("xdotool", "search", "--onlyvisible", "--name", "^" + layout.TITLE)
        ids = found.stdout.split() if found is not None and found.returncode == 0 else []
        if ids:
            window = Window(x_server, int(ids[0]))
            activate(x_server, window, program)
            return window
        if not program.running():
            raise AssertionError("talvek.exe ended before its window showed:\n%r" % program.tail())
        time.sleep(0.1)
    raise AssertionError("no drill window showed; the console showed:\n%r" % program.tail())


class WindowsDrillWindow(unittest.TestCase):
    def linux_first_question(self, linux_talvek):
        """The Linux talvek's first question: its screenshot and ink; and its
        results log once its window was closed there."""
        play = PlayDirectory({"TALVEK.CFG": SETTINGS}, prefix="talvek-linux-drill-")
        self.addCleanup(play.remove)
        x_server = XServer(800, 600)
        self.addCleanup(x_server.stop)
        program = Terminal([linux_talvek], play.dir, env={
            "DISPLAY": x_server.display, "HOME": play.dir, "SDL_AUDIODRIVER": "disk",
            "SDL_DISKAUDIOFILE": play.path("speaker.raw")})
        self.addCleanup(program.close)
        window = find_window(x_server, program)
        shot, ink = first_question(window, program)
        window.close()
        self.assertEqual(program.finish(), EXIT_WINDOW_CLOSED, "the Linux drill's exit code")
        return shot, ink, play.file("RESULTS.TXT")

    def assertSamePicture(self, windows, linux, windows_ink, linux_ink):
        """The two screenshots pixel for pixel, the question's ink (which lies
        in the same places in both) and the elapsed time aside."""
        self.assertEqual((windows.width, windows.height), (layout.SCREEN_WIDTH, layout.SCREEN_HEIGHT),
                         "the Windows window's size as it opens on a 1024 x 768 screen")
        self.assertEqual((linux.width, linux.height), (windows.width, windows.height), "the windows' sizes")
        self.assertEqual(set(windows_ink), set(linux_ink), "the places of the question's ink")
        differing = [(x, y) for y in range(windows.height) for x in range(windows.width)
                     if (x, y) not in windows_ink and not in_clock(x, y) and windows.pixel(x, y) != linux.pixel(x, y)]
        self.assertFalse(differing, "%d pixels differ, the first %r: Windows %r, Linux %r"
                         % (len(differing), differing[:5], [windows.pixel(*p) for p in differing[:5]],
                            [linux.pixel(*p) for p in differing[:5]]))

    def assertScaledAs(self, scaled, shot):
        """The scaled picture shows each pixel of the unscaled one in its
        colour, wherever that pixel's neighbours are of its colour too (an
        edge between two colours may blend), the elapsed time aside."""
        wrong = []
        for y in range(1, shot.height - 1, 2):
            for x in range(1, shot.width - 1, 2):
                colour = shot.pixel(x, y)
                if in_clock(x, y) or any(shot.pixel(x + dx, y + dy) != colour
                                         for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                    continue
                if scaled.at(x, y) != colour:
                    wrong.append((x, y))
        self.assertFalse(wrong, "%d pixels are not shown in their colour at %d x %d, the first %r"
                         % (len(wrong), scaled.width, scaled.height, wrong[:5]))

    def assertIcon(self, icon):
        """The window's icon (the program's, from its resources) is the drill
        window's design at the size Windows took: each pixel that lies
        wholly within one of the design's colours is that colour, opaque."""
        self.assertIsNotNone(icon, "the window has no icon")
        width, height, pixels = icon
        size, design = icon_design()
        self.assertEqual(width, height, "the icon's shape")
        wrong, compared = [], 0
        for y in range(height):
            for x in range(width):
                area = {design[dy][dx] for dy in range(y * size // height, -(-(y + 1) * size // height))
                        for dx in range(x * size // width, -(-(x + 1) * size // width))}
                if len(area) == 1:
                    compared += 1
                    if pixels[y * width + x] != 0xFF000000 | area.pop():
                        wrong.append((x, y))
        print("the window's icon: %d x %d, %d pixels within one colour of the design" % (width, height, compared))
        self.assertGreater(compared, width * height // 2, "the icon's pixels within one colour of the design")
        self.assertFalse(wrong, "%d of the icon's %d x %d pixels differ from the design, the first %r"
                         % (len(wrong), width, height, wrong[:5]))

    def assertTones(self, recordings):
        self.assertEqual(len(recordings), 2, "the openings of the sound device")
        self.assertEqual(notes_of(samples_of(recordings[1])), [], "tones in the opening for the digit typed")
        self.assertGreater(len(recordings[1]), 0, "the opening for the digit typed recorded nothing")
        notes = [note for recording in recordings for note in notes_of(samples_of(recording))]
        expected = [WRONG_TONE] + [RIGHT_TONE] * RIGHT_ANSWERS
        heard = ", ".join("%.1f Hz %.1f ms" % (note.tone_hz, note.length_ms) for note in notes)
        print("%d openings of the sound device; the tones heard: %s" % (len(recordings), heard))
        self.assertEqual(len(notes), len(expected), "the tones heard (%s)" % heard)
        for index, (note, (tone_hz, length_ms)) in enumerate(zip(notes, expected)):
            self.assertIsNone(note_fault(note, tone_hz, length_ms), "tone %d of %d (%s)" % (index + 1, len(notes),
                                                                                          heard))

    def test_a_short_drill_in_the_windows_window(self):
        prefix = Prefix(testing.argument(0))
        talvek_exe, linux_talvek = testing.argument(1), testing.argument(2)
        prefix.ensure_ready()
        prefix.clear_sound()
        linux_shot, linux_ink, linux_log = self.linux_first_question(linux_talvek)

        play = PlayDirectory({"TALVEK.CFG": SETTINGS}, prefix="talvek-windows-drill-")
        self.addCleanup(play.remove)
        # The screen Windows takes the prefix's monitor to be: the test run's
        # prefix is made with no display, and Wine then keeps a monitor of
        # 1024 x 768, whatever the X server's size.
        x_server = XServer(*WINE_MONITOR)
        self.addCleanup(x_server.stop)
        window_manager = WindowManager(x_server)
        self.addCleanup(window_manager.stop)
        x_server.set_keymap("fr")  # before the program starts: Wine reads the layout then
        wait_for_a_desktop_with_display(prefix)
        program = prefix.terminal([talvek_exe], play.dir, display=x_server.display)
        self.addCleanup(program.close)
        window = wine_window(x_server, program)

        shot, ink = first_question(window, program)
        activate(x_server, window, program)  # still, now that the program waits for keys
        self.assertSamePicture(shot, linux_shot, ink, linux_ink)
        self.assertEqual(window.title(), RUNNING_TITLE, "the window's title")
        self.assertIcon(window.icon())

        window.press("F11")
        self.assertScaledAs(shot_of_size(window, program, WINE_MONITOR), shot)
        window.press("alt+Return")
        back = shot_of_size(window, program, (shot.width, shot.height))
        self.assertSamePicture(back, shot, ink, ink)

        window.press("shift+eacute", "Return")  # 2 on AZERTY: wrong
        question_again(window, program, ink)
        for _ in range(RIGHT_ANSWERS):
            window.press("KP_1", "KP_Enter")
            question_again(window, program, ink)

        time.sleep(DEVICE_CLOSED_AFTER_S)
        window.press("KP_1")  # half an answer: the speaker gets ready
        time.sleep(0.5)
        window.close()
        exit_code = program.finish()
        self.assertEqual(exit_code, EXIT_WINDOW_CLOSED, "the exit code; the console showed:\n%r" % program.tail())
        self.assertIn(STOPPED_LINE, "\n".join(program.screen.text()), "the console's last line")
        self.assertEqual(play.read("TALVEK.CFG"), SETTINGS, "TALVEK.CFG after a drill stopped by its window")
        self.assertEqual(play.file("RESULTS.TXT"), linux_log, "the results log after a drill stopped by its window")
        self.assertTones(prefix.sound_files())


if __name__ == "__main__":
    testing.main("WINE_PREFIX_LINK", "TALVEK_EXE", "LINUX_TALVEK")
