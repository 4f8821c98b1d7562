"""Runs the built talvek under faults: in a pseudo-terminal it owns, in a fresh
directory, with the files, the user, the limits, the display and the stdin
that a fault needs, and reads back what it left: its exit code, the terminal's
settings (as `stty -g` prints them) and every file on disk, byte for byte.

Each test script takes the path of the built program as its first argument:
    python3 stops_tests.py build/talvek
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from talvek_e2e import WAIT_S, testing  # noqa: E402,F401  (WAIT_S for the scripts)
from talvek_e2e.play import PlayDirectory, closed_to_child, give_to_child, snapshot  # noqa: E402,F401
from talvek_e2e.sound import disk_audio  # noqa: E402
from talvek_e2e.terminal import AS_ROOT, NOBODY, Terminal, stty  # noqa: E402,F401
from talvek_e2e.window import find_window  # noqa: E402
from talvek_e2e.xserver import XServer  # noqa: E402

# Settings files (10 bytes: count, four kind flags, minimum, maximum,
# minutes, sound).
CFG_ALL_KINDS = bytes([7, 0, 1, 1, 1, 1, 2, 12, 5, 1])
# Addition only, 1 + 1, a drill of 0 minutes: it ends at the first right answer.
CFG_ONE_QUESTION = bytes([4, 0, 1, 0, 0, 0, 1, 1, 0, 1])
# Addition only, 1 + 1, 30 minutes: the drill waits at its question.
CFG_LONG_DRILL = bytes([4, 0, 1, 0, 0, 0, 1, 1, 30, 0])
RESULTS = b"TALVEK results\r\n\r\nan earlier line\r\n"


def main():
    """Takes the program's path from the command line, then runs the tests."""
    testing.main("PATH_TO_TALVEK")


class Play(PlayDirectory):
    """A fresh play directory with the program's files in it, and one run of
    the program there, on a pseudo-terminal of its own (its Terminal's
    attributes are the play's: wait_for, type, signal, finish, output ...).
    With `beside`, another run in the same directory as that play's, on a
    terminal of its own."""

    def __init__(self, files=None, beside=None):
        self.terminal = self.x = None
        self.shared = beside is not None
        if beside is not None:
            self.root, self.bin, self.exe, self.dir = beside.root, beside.bin, beside.exe, beside.dir
            self.display = getattr(beside, "display", None)
            return
        super().__init__(files, program=testing.argument(0), prefix="talvek-faults-")

    def __getattr__(self, name):
        if name == "terminal" or self.terminal is None:
            raise AttributeError(name)
        return getattr(self.terminal, name)

    def start(self, args=(), stdin="pty", as_nobody=False, file_size_limit=None, env=None, wrapper=None,
              output_flags=0):
        """Starts talvek with the parameters (see Terminal), with SDL's disk
        audio driver and HOME the play directory."""
        environment = {"HOME": self.dir, **disk_audio(os.path.join(self.root, "sound.raw"))}
        if as_nobody and AS_ROOT:
            environment["SDL_DISKAUDIOFILE"] = "/dev/null"
        environment.update(env or {})
        self.terminal = Terminal([self.exe, *args], self.dir, env=environment, stdin=stdin, as_nobody=as_nobody,
                                 file_size_limit=file_size_limit, wrapper=wrapper, output_flags=output_flags)

    def start_display(self):
        """An X server of its own; returns the DISPLAY value."""
        self.x = XServer(1024, 768)
        self.display = self.x.display
        return self.display

    def wait_for_window(self):
        """The drill window, once it is shown and the program waits."""
        return find_window(self.x, self.terminal)

    def cleanup(self):
        if self.terminal is not None:
            self.terminal.close()
        if self.x is not None:
            self.x.stop()
        if not self.shared:
            self.remove()


class FaultTest(unittest.TestCase):
    """A test with a fresh play directory, removed afterwards."""

    def play(self, files=None, beside=None):
        play = Play(files, beside)
        self.addCleanup(play.cleanup)
        return play

    def read(self, play, name):
        with open(os.path.join(play.dir, name), "rb") as f:
            return f.read()

    def assertTerminalSane(self, play):
        self.assertEqual(play.stty_after, play.stty_before, "the terminal was left changed")

    def assertFilesUnchanged(self, play, before):
        self.assertEqual(snapshot(play.dir), before)

    def assertStopped(self, play, code):
        self.assertEqual(play.finish(), code, play.text()[-2000:])
        self.assertTerminalSane(play)
