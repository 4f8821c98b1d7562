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

Usage: wayland_drill.py PATH_TO_TALVEK
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree

from drill_window import WAIT_S, PlayDirectory, Program, XServer, check, check_equal, eight_bit, parse_ppm

# A drill of 30 minutes: it is still waiting for an answer when looked at.
# Usage count 4; all kinds; operands 1 to 10; 30 minutes; sound on.
SETTINGS = bytes([0x04, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x0A, 0x1E, 0x01])
RESULTS = b"Results for TALVEK\r\n\r\n"

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
TITLE_FACE = (eight_bit(31), 0, eight_bit(31))
TITLE_SHADOW = (eight_bit(31), eight_bit(31), eight_bit(31))
BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM = 210, 160, 430, 320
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
            check(self.process.poll() is None, "weston ended at its start:\n" + self.log_text())
            check(time.monotonic() < deadline, "weston did not get ready:\n" + self.log_text())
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
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


def start_talvek(talvek, play, runtime_dir, weston, **more):
    """talvek on the compositor: Wayland only, SDL's disk audio driver."""
    audio_file = os.path.join(play.path, "sound.raw")
    environment = {"XDG_RUNTIME_DIR": runtime_dir, "WAYLAND_DISPLAY": weston.socket, "SDL_VIDEODRIVER": "wayland",
                   "DISPLAY": None, **more}
    return Program(talvek, play.path, None, audio_file, env=environment)


def root_screenshot(x_server):
    taken = x_server.run("import", "-window", "root", "-depth", "8", "ppm:-", timeout_s=10)
    if taken is None or taken.returncode != 0 or not taken.stdout.startswith(b"P6"):
        return None
    return parse_ppm(taken.stdout)


def find_drill_screen(width, height, rgb):
    """The top-left corner, on the X screen, of a drill screen shown at its
    own size, or None: a white box of the question box's size with black
    left of it, and the title's face and shadow above it where the drill
    draws them."""

    def at(x, y):
        offset = 3 * (y * width + x)
        return tuple(rgb[offset:offset + 3])

    box_height = BOX_BOTTOM - BOX_TOP + 1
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
                    title = {at(left + tx, top + ty) for tx in range(270, 380) for ty in range(45, 95)}
                    if TITLE_FACE in title and TITLE_SHADOW in title:
                        return left, top
            start = row.find(b"\xff" * 3 * BOX_WIDTH, start + 1)
    return None


def check_quiet_console(program):
    """Only the program's own lines: the banner and empty lines."""
    text = program.text().decode("utf-8", "replace")
    for line in text.replace("\r", "").split("\n"):
        check(line.strip() in ("", BANNER), "a line on the terminal that is not the program's:\n%r" % text)


def test_the_window_shows(talvek, x_server, runtime_dir):
    weston = Weston(runtime_dir, "x11-backend.so", x_server.display)
    play = PlayDirectory({"TALVEK.CFG": SETTINGS, "RESULTS.TXT": RESULTS})
    program = None
    try:
        program = start_talvek(talvek, play, runtime_dir, weston)
        deadline = time.monotonic() + WAIT_S
        found = None
        while found is None:
            check(program.running(), "the program ended (%s) with no window:\n%r"
                  % (program.process.returncode, program.text()[-2000:]))
            check(time.monotonic() < deadline, "no drill screen showed on the Wayland desktop; weston's log:\n"
                  + weston.log_text())
            shot = root_screenshot(x_server)
            found = find_drill_screen(*shot) if shot else None
            if found is None:
                time.sleep(0.2)
        time.sleep(1)  # the libraries have spoken by now, if they were to
        check_quiet_console(program)
        program.process.send_signal(signal.SIGTERM)
        check_equal(program.wait(), 128 + signal.SIGTERM, "exit code after SIGTERM")
        check_equal(play.read("RESULTS.TXT"), RESULTS, "the results log")
    finally:
        if program is not None:
            program.close()
        play.remove()
        weston.stop()
    print("wayland: the drill screen shows at %s on the desktop" % (found,))


def check_no_window_stop(program, play, what):
    code = program.wait()
    text = program.text().decode("utf-8", "replace")
    check(code == 1 and NO_WINDOW in text, "%s: expected the no-window stop with exit code 1, got %s:\n%r"
          % (what, code, text[-2000:]))
    check_equal(play.read("TALVEK.CFG"), SETTINGS, what + ": the settings")
    check_equal(play.read("RESULTS.TXT"), RESULTS, what + ": the results log")
    lines = [line.strip() for line in text.replace("\r", "").split("\n") if line.strip()]
    check(lines[-2:][0] == NO_WINDOW and lines[-1].startswith("No window could be opened: "),
          "%s: the no-window lines are not the last:\n%r" % (what, text))
    print("wayland, %s: %s" % (what, lines[-1]))


def test_no_surface_stops(talvek, x_server, runtime_dir):
    weston = Weston(runtime_dir, "x11-backend.so", x_server.display)
    play = PlayDirectory({"TALVEK.CFG": SETTINGS, "RESULTS.TXT": RESULTS})
    program = None
    try:
        program = start_talvek(talvek, play, runtime_dir, weston, SDL_FRAMEBUFFER_ACCELERATION="0")
        check_no_window_stop(program, play, "no accelerated framebuffer")
    finally:
        if program is not None:
            program.close()
        play.remove()
        weston.stop()


def test_a_fault_at_the_display_start_stops(talvek, runtime_dir):
    weston = Weston(runtime_dir, "headless-backend.so")
    play = PlayDirectory({"TALVEK.CFG": SETTINGS, "RESULTS.TXT": RESULTS})
    program = None
    try:
        program = start_talvek(talvek, play, runtime_dir, weston)
        try:
            program.process.wait(WAIT_S / 4)
        except subprocess.TimeoutExpired:
            # This SDL starts on a headless Weston: nothing to guard here.
            print("wayland, headless: SDL started, the drill runs; no fault to stop at")
            return
        check(program.process.returncode >= 0, "the program died of signal %d" % -program.process.returncode)
        check_no_window_stop(program, play, "headless")
    finally:
        if program is not None:
            program.close()
        play.remove()
        weston.stop()


def main():
    talvek = os.path.abspath(sys.argv[1])
    runtime_dir = tempfile.mkdtemp(prefix="talvek-wayland-")
    os.chmod(runtime_dir, 0o700)
    x_server = XServer(1280, 1024)
    try:
        test_the_window_shows(talvek, x_server, runtime_dir)
        test_no_surface_stops(talvek, x_server, runtime_dir)
        test_a_fault_at_the_display_start_stops(talvek, runtime_dir)
    finally:
        x_server.stop()
        shutil.rmtree(runtime_dir, ignore_errors=True)
    print("wayland drill: all cases passed")


if __name__ == "__main__":
    main()
