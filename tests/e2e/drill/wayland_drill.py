"""End to end: the drill on Wayland. A Weston compositor runs nested in an X
server of the test's own (Xvfb), and talvek is told to use Wayland alone
(SDL_VIDEODRIVER=wayland, no DISPLAY). Cases:

- the drill's window shows: a screenshot of the X server's screen, on which
  Weston draws its desktop, holds the drill screen (black, the white question
  box, the title's face and shadow); the terminal shows nothing but the
  program's own banner (no library's complaint);
- where SDL may not use its accelerated framebuffer, the only way a Wayland
  window shows, the window has no surface: the program stops before the drill
  with the no-window lines and exit code 1, and no file changes;
- on Weston's headless back end, where SDL 2.26 faults as the display starts,
  the program still stops with the no-window lines and exit code 1 rather
  than dying of the fault.

Usage: wayland_drill.py PATH_TO_TALVEK [unittest options]
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from talvek_e2e import WAIT_S, end_process, layout, testing  # noqa: E402
from talvek_e2e.play import PlayDirectory  # noqa: E402
from talvek_e2e.sound import disk_audio  # noqa: E402
from talvek_e2e.terminal import Terminal  # noqa: E402
from talvek_e2e.window import grab  # noqa: E402
from talvek_e2e.xserver import XServer  # noqa: E402

# A drill of 30 minutes: it is still waiting for an answer when looked at.
# Usage count 4; all kinds; operands 1 to 10; 30 minutes; sound on.
SETTINGS = bytes([0x04, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x0A, 0x1E, 0x01])
RESULTS = b"Results for TALVEK\r\n\r\n"

BLACK = layout.shown(layout.BACKGROUND)
WHITE = layout.shown(layout.BOX_COLOUR)
TITLE_FACE = layout.shown(layout.TITLE_FACE)
TITLE_SHADOW = layout.shown(layout.TITLE_SHADOW)
BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM = layout.BOX
BOX_WIDTH = BOX_RIGHT - BOX_LEFT + 1
NO_WINDOW = "BGI Error: Graphics not initialized (use InitGraph)"
BANNER = "TALVEK - arithmetic flash cards against the clock"


class Weston:
    """A Weston compositor with a socket of its own: nested in the X server,
    or headless."""

    def __init__(self, runtime_dir, backend, display=None):
        self.runtime_dir = runtime_dir
        self.socket = "talvek-test-%d" % os.getpid()
        environment = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "WAYLAND_SOCKET")}
        environment["XDG_RUNTIME_DIR"] = runtime_dir
        if display:
            environment["DISPLAY"] = display
        else:
            environment.pop("DISPLAY", None)
        self.log = open(os.path.join(runtime_dir, "weston.log"), "wb")
        self.process = subprocess.Popen(
            ["weston", "--backend=" + backend, "--socket=" + self.socket, "--width=1024", "--height=768",
             "--idle-time=0", "--use-pixman"], env=environment, stdout=self.log, stderr=subprocess.STDOUT)
        # Ready once it has its socket and has started its desktop, which it
        # does after its outputs and seat are made.
        deadline = time.monotonic() + WAIT_S
        while not (os.path.exists(os.path.join(runtime_dir, self.socket)) and self.desktop_started()):
            if self.process.poll() is not None:
                raise AssertionError("weston ended at its start:\n" + self.log_text())
            if time.monotonic() > deadline:
                raise AssertionError("weston did not get ready:\n" + self.log_text())
            time.sleep(0.05)

    def desktop_started(self):
        self.log.flush()
        with open(self.log.name, "rb") as f:
            return b"weston-desktop-shell" in f.read()

    def log_text(self):
        self.log.flush()
        with open(self.log.name, "rb") as f:
            return f.read().decode("utf-8", "replace")[-2000:]

    def stop(self):
        end_process(self.process)
        self.log.close()


def find_drill_screen(width, height, rgb):
    """The top-left corner, on the X screen, of a drill screen shown at its
    own size, or None: a white box of the question box's size with black
    left of it, and the title's face and shadow above it where the drill
    draws them."""

    def at(x, y):
        offset = 3 * (y * width + x)
        return tuple(rgb[offset:offset + 3])

    box_height = BOX_BOTTOM - BOX_TOP + 1
    title_x, title_y = layout.TITLE_FACE_AT
    for y in range(BOX_TOP, height - box_height):
        row = rgb[3 * y * width:3 * (y + 1) * width]
        start = row.find(b"\xff" * 3 * BOX_WIDTH)
        while start >= 0:
            if start % 3 == 0:
                x = start // 3
                left, top = x - BOX_LEFT, y - BOX_TOP
                if (left >= 0 and at(x - 1, y + 5) == BLACK
                        and all(at(x + dx, y + dy) == WHITE  # the corners and the edges' middles, clear of the question
                                for dx, dy in ((0, 0), (BOX_WIDTH - 1, 0), (0, box_height - 1),
                                               (BOX_WIDTH - 1, box_height - 1), (BOX_WIDTH // 2, 2),
                                               (0, box_height // 2), (BOX_WIDTH - 1, box_height // 2)))):
                    title = {at(left + tx, top + ty) for tx in range(title_x - 7, title_x + 103)
                             for ty in range(title_y - 5, title_y + 45)}
                    if TITLE_FACE in title and TITLE_SHADOW in title:
                        return left, top
            start = row.find(b"\xff" * 3 * BOX_WIDTH, start + 1)
    return None


class Wayland(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.runtime_dir = tempfile.mkdtemp(prefix="talvek-wayland-")
        os.chmod(cls.runtime_dir, 0o700)
        cls.x_server = XServer(1280, 1024)

    @classmethod
    def tearDownClass(cls):
        cls.x_server.stop()
        shutil.rmtree(cls.runtime_dir, ignore_errors=True)

    def weston(self, backend, display=None):
        weston = Weston(self.runtime_dir, backend, display)
        self.addCleanup(weston.stop)
        return weston

    def start_talvek(self, weston, **more):
        """talvek on the compositor: Wayland only, SDL's disk audio driver, in a
        fresh play directory."""
        play = PlayDirectory({"TALVEK.CFG": SETTINGS, "RESULTS.TXT": RESULTS}, prefix="talvek-drill-")
        self.addCleanup(play.remove)
        environment = {"XDG_RUNTIME_DIR": self.runtime_dir, "WAYLAND_DISPLAY": weston.socket,
                       "SDL_VIDEODRIVER": "wayland", "HOME": play.dir, **disk_audio(play.path("sound.raw")), **more}
        program = Terminal([testing.argument(0)], play.dir, env=environment)
        self.addCleanup(program.close)
        return play, program

    def assertQuietConsole(self, program):
        """Only the program's own lines: the banner and empty lines."""
        text = program.text()
        for line in text.replace("\r", "").split("\n"):
            self.assertIn(line.strip(), ("", BANNER), "a line on the terminal that is not the program's:\n%r" % text)

    def assertNoWindowStop(self, program, play, what):
        code = program.finish()
        text = program.text()
        self.assertTrue(code == 1 and NO_WINDOW in text, "%s: expected the no-window stop with exit code 1, got %s:\n%r"
                        % (what, code, text[-2000:]))
        self.assertEqual(play.read("TALVEK.CFG"), SETTINGS, what + ": the settings")
        self.assertEqual(play.read("RESULTS.TXT"), RESULTS, what + ": the results log")
        lines = [line.strip() for line in text.replace("\r", "").split("\n") if line.strip()]
        self.assertTrue(lines[-2:][0] == NO_WINDOW and lines[-1].startswith("No window could be opened: "),
                        "%s: the no-window lines are not the last:\n%r" % (what, text))
        print("wayland, %s: %s" % (what, lines[-1]))

    def test_the_window_shows(self):
        weston = self.weston("x11-backend.so", self.x_server.display)
        play, program = self.start_talvek(weston)
        deadline = time.monotonic() + WAIT_S
        found = None
        while found is None:
            self.assertTrue(program.running(), "the program ended (%s) with no window:\n%r"
                            % (program.process.returncode, program.tail()))
            self.assertLess(time.monotonic(), deadline, "no drill screen showed on the Wayland desktop; weston's log:\n"
                            + weston.log_text())
            shot = grab(self.x_server)
            found = find_drill_screen(*shot) if shot else None
            if found is None:
                time.sleep(0.2)
        time.sleep(1)  # the libraries have spoken by now, if they were to
        self.assertQuietConsole(program)
        program.signal(signal.SIGTERM)
        self.assertEqual(program.finish(), 128 + signal.SIGTERM, "exit code after SIGTERM")
        self.assertEqual(play.read("RESULTS.TXT"), RESULTS, "the results log")
        print("wayland: the drill screen shows at %s on the desktop" % (found,))

    def test_no_surface_stops(self):
        weston = self.weston("x11-backend.so", self.x_server.display)
        play, program = self.start_talvek(weston, SDL_FRAMEBUFFER_ACCELERATION="0")
        self.assertNoWindowStop(program, play, "no accelerated framebuffer")

    def test_a_fault_at_the_display_start_stops(self):
        weston = self.weston("headless-backend.so")
        play, program = self.start_talvek(weston)
        try:
            program.process.wait(WAIT_S / 4)
        except subprocess.TimeoutExpired:
            # This SDL starts on a headless Weston: nothing to guard here.
            print("wayland, headless: SDL started, the drill runs; no fault to stop at")
            return
        self.assertGreaterEqual(program.process.returncode, 0,
                                "the program died of signal %d" % -program.process.returncode)
        self.assertNoWindowStop(program, play, "headless")


if __name__ == "__main__":
    testing.main("PATH_TO_TALVEK")
