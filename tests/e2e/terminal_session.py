"""A pseudo-terminal session with talvek, read back as a person sees it.

The program runs in a fresh temporary directory under tty_job.py, in an
80 x 25 pseudo-terminal. Its output goes through a small screen model that
follows what a terminal does with it (line ends, backspaces, the clear-screen
and colour sequences), so a test checks the text on screen, not the bytes.
"""

import codecs
import fcntl
import json
import os
import pty
import re
import select
import shutil
import signal
import tempfile
import struct
import termios
import time

COLUMNS, ROWS = 80, 25
# A bound on every wait, so a broken program fails the test instead of
# hanging it; a working one answers in milliseconds.
PATIENCE_S = 10.0

HERE = os.path.dirname(os.path.abspath(__file__))


class Screen:
    """The text on a terminal screen, fed with the bytes written to it."""

    def __init__(self):
        self.lines = [[]]
        self.row = 0
        self.column = 0
        self.pending = ""
        self.cleared = []  # the text of each screen, taken as it was cleared
        self.decoder = codecs.getincrementaldecoder("utf-8")(errors="replace")

    def top(self):
        return max(0, len(self.lines) - ROWS)

    def put(self, char):
        if self.column >= COLUMNS:  # the wrap happens at the next character
            self.column = 0
            self.line_feed()
        line = self.lines[self.row]
        while len(line) < self.column:
            line.append(" ")
        if self.column < len(line):
            line[self.column] = char
        else:
            line.append(char)
        self.column += 1

    def line_feed(self):
        self.row += 1
        while len(self.lines) <= self.row:
            self.lines.append([])

    def control_sequence(self, parameters, final):
        if final == "J" and parameters == "2":  # the screen emptied, the cursor kept
            self.cleared.append(self.text())
            on_screen = self.row - self.top()
            self.lines = [[] for _ in range(on_screen + 1)]
            self.row = on_screen
        elif final == "H":
            self.row, self.column = self.top(), 0
        elif final == "K":
            del self.lines[self.row][self.column :]
        # colours (m) and the rest leave the text as it is

    def feed(self, data):
        text = self.pending + self.decoder.decode(data)
        self.pending = ""
        position = 0
        while position < len(text):
            char = text[position]
            if char == "\x1b":
                match = re.match(r"\x1b\[([0-9;?]*)([@-~])", text[position:])
                if not match:
                    if re.fullmatch(r"\x1b(\[[0-9;?]*)?", text[position:]):
                        self.pending = text[position:]  # the rest comes with the next output
                        return
                    position += 1
                    continue
                self.control_sequence(match.group(1), match.group(2))
                position += match.end()
                continue
            if char == "\r":
                self.column = 0
            elif char == "\n":
                self.line_feed()
            elif char == "\b":
                self.column = max(0, self.column - 1)
            elif char >= " ":
                self.put(char)
            position += 1

    def text(self, blanks_kept=False):
        """The screen's lines, without trailing blanks (unless kept) or
        empty last lines."""
        lines = ["".join(line) if blanks_kept else "".join(line).rstrip() for line in self.lines]
        while lines and not lines[-1]:
            lines.pop()
        return lines


class Session:
    """talvek with these parameters, in a fresh directory, in a terminal."""

    def __init__(self, program, parameters, files=None):
        self.program = program
        self.directory = tempfile.mkdtemp(prefix="talvek-e2e-")
        for name, content in (files or {}).items():
            with open(os.path.join(self.directory, name), "wb") as file:
                file.write(content)
        # Beside the directory, so the directory holds only the program's files.
        self.report_path = self.directory + ".report"
        self.screen = Screen()
        self.output = b""
        self.ending = None
        pid, fd = pty.fork()
        if pid == 0:
            os.chdir(self.directory)
            os.environ["TERM"] = "xterm"
            job = os.path.join(HERE, "tty_job.py")
            os.execv("/usr/bin/python3", ["/usr/bin/python3", job, self.report_path, program] + parameters)
        self.pid, self.fd = pid, fd
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))

    # --- reading the screen ---

    def pump(self, timeout_s):
        """Takes what the program wrote within timeout_s; False at the end."""
        ready, _, _ = select.select([self.fd], [], [], timeout_s)
        if not ready:
            return True
        try:
            data = os.read(self.fd, 65536)
        except OSError:  # EIO: the terminal's last user has gone
            return False
        if not data:
            return False
        self.output += data
        self.screen.feed(data)
        return True

    def wait_for(self, describe, condition):
        """Reads output until condition() holds; fails after PATIENCE_S."""
        deadline = time.monotonic() + PATIENCE_S
        while not condition():
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not self.pump(min(remaining, 0.05)) and not condition():
                raise AssertionError(
                    "waited in vain for %s; the screen shows:\n%s" % (describe, "\n".join(self.screen.text()))
                )

    def wait_for_text(self, text):
        self.wait_for(repr(text), lambda: text in "\n".join(self.screen.text(blanks_kept=True)))

    def waits_for_a_key(self):
        """The program reads single keys: the terminal echoes nothing and
        hands over every byte at once."""
        flags = termios.tcgetattr(self.fd)[3]
        return not flags & termios.ICANON and not flags & termios.ECHO

    def waits_for_a_line(self):
        flags = termios.tcgetattr(self.fd)[3]
        return bool(flags & termios.ICANON and flags & termios.ECHO)

    # --- typing ---

    def wait_for_screen(self, number):
        """Waits until the screen has been cleared number times."""
        self.wait_for("screen %d" % number, lambda: len(self.screen.cleared) >= number)

    def key(self, prompt, keys):
        """Waits for the prompt and for the single-key wait, then types;
        returns the screen as it was before the keys."""
        self.wait_for_text(prompt)
        self.wait_for("a single-key wait after " + repr(prompt), self.waits_for_a_key)
        seen = self.screen.text()
        os.write(self.fd, keys)
        return seen

    def line(self, prompt, typed):
        """Waits for the prompt at the line input, then types the line."""
        self.wait_for_text(prompt)
        self.wait_for("a line input after " + repr(prompt), self.waits_for_a_line)
        seen = self.screen.text()
        os.write(self.fd, typed)
        return seen

    # --- the end ---

    def finish(self):
        """Waits for the program's end; returns the job's report."""
        deadline = time.monotonic() + PATIENCE_S
        while self.pump(0.05):
            if time.monotonic() > deadline:
                os.kill(self.pid, signal.SIGKILL)
                raise AssertionError("the program did not end; the screen shows:\n" + "\n".join(self.screen.text()))
        os.waitpid(self.pid, 0)
        os.close(self.fd)
        with open(self.report_path, encoding="utf-8") as report:
            self.ending = json.load(report)
        return self.ending

    def file(self, name):
        path = os.path.join(self.directory, name)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as file:
            return file.read()

    def entries(self):
        return sorted(os.listdir(self.directory))

    def close(self):
        shutil.rmtree(self.directory, ignore_errors=True)
        if os.path.exists(self.report_path):
            os.remove(self.report_path)
