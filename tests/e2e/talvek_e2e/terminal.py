"""The program in a pseudo-terminal, as a person at a terminal runs it.

Terminal starts a command on a pseudo-terminal of its own (80 x 25, like the
PC's text screen) with the environment, user, file-size limit and standard
input a test needs; the program is the terminal's session leader, or with
job=True a foreground job under a session leader that hands it the terminal
as an interactive shell does. A thread reads everything the program writes:
`output` holds the bytes, `screen` what a terminal shows of them (pyte).
"""

import errno
import fcntl
import os
import pwd
import resource
import select
import signal
import struct
import subprocess
import sys
import termios
import threading
import time

import pyte

from . import WAIT_S

HERE = os.path.dirname(os.path.abspath(__file__))
NOBODY = pwd.getpwnam("nobody")
# As root the tests play the child as the user nobody, since root ignores
# permission bits; a developer who is not root is such a child already.
AS_ROOT = os.geteuid() == 0

COLUMNS, ROWS = 80, 25


def stty(fd):
    """The terminal's settings as `stty -g` prints them."""
    return subprocess.run(["stty", "-g"], stdin=fd, capture_output=True, text=True, check=True).stdout.strip()


def environment(env=None, inherit=True):
    """The program's environment: this one (or none) without a display or SDL's
    settings, TERM=xterm, then env on top; a value None takes a name out."""
    result = {}
    if inherit:
        result = {k: v for k, v in os.environ.items()
                  if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET") and not k.startswith("SDL_")}
        result["TERM"] = "xterm"
    result.update(env or {})
    return {k: v for k, v in result.items() if v is not None}


def process_state(pid):
    """The process's state as /proc shows it (S asleep, T stopped, t stopped by
    its tracer), None when it has ended."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except (FileNotFoundError, ProcessLookupError):
        return None


def children(pid):
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            return [int(p) for p in f.read().split()]
    except FileNotFoundError:
        return []


class Screen(pyte.HistoryScreen):
    """What a terminal shows of the output: the lines since the screen was
    last cleared (those scrolled off the top too), and in `cleared` the text
    of each screen as it was cleared."""

    def __init__(self, columns, rows):
        super().__init__(columns, rows, history=100000)
        self.cleared = []

    def erase_in_display(self, how=0, *args, **kwargs):
        if how == 2:  # the screen emptied: its text is kept, with the lines above it
            self.cleared.append(self.text())
            self.history.top.clear()
        super().erase_in_display(how, *args, **kwargs)

    def text(self, blanks_kept=False):
        """The lines, without trailing blanks (unless kept) or empty last lines."""
        above = ["".join(line[x].data for x in range(self.columns)) for line in self.history.top]
        lines = [line if blanks_kept else line.rstrip() for line in above + list(self.display)]
        while lines and not lines[-1].strip():
            lines.pop()
        return lines


class Terminal:
    """One run of a command on a pseudo-terminal of its own.

    stdin: "pty" (the terminal), "null" (at its end from the start) or bytes
    (a pipe holding them, then closed). as_nobody: run as the user nobody
    when the tests run as root. wrapper: a command that runs the program
    (strace); job: the program runs as an interactive shell's foreground job.
    Signals, waits and `pid` go to the program itself in either case."""

    def __init__(self, command, cwd, env=None, inherit_env=True, stdin="pty", as_nobody=False,
                 file_size_limit=None, wrapper=None, job=False, columns=COLUMNS, rows=ROWS,
                 output_processing=True, stderr="pty", output_flags=0):
        self.command = list(command)
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        if not output_processing:  # bytes pass as they are (no CR added to LF)
            attributes = termios.tcgetattr(self.slave)
            attributes[1] &= ~termios.OPOST
            termios.tcsetattr(self.slave, termios.TCSANOW, attributes)
        if output_flags:  # output flags set beside the usual ones
            attributes = termios.tcgetattr(self.slave)
            attributes[1] |= output_flags
            termios.tcsetattr(self.slave, termios.TCSANOW, attributes)
        self.stty_before = stty(self.slave)
        self.stty_after = None
        as_nobody = as_nobody and AS_ROOT
        if as_nobody:
            os.fchown(self.slave, NOBODY.pw_uid, NOBODY.pw_gid)
        variables = environment(env, inherit_env)
        if wrapper and variables.get("ASAN_OPTIONS"):
            # LeakSanitizer cannot work under a tracer (it stops with an error).
            variables["ASAN_OPTIONS"] += ":detect_leaks=0"

        stdin_fd, pipe_write = self.slave, None
        if stdin == "null":
            stdin_fd = os.open(os.devnull, os.O_RDONLY)
        elif isinstance(stdin, bytes):
            stdin_fd, pipe_write = os.pipe()

        slave = self.slave

        def in_child():
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
            if file_size_limit is not None:
                resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))

        self.nested, self.wrapped = bool(wrapper or job), bool(wrapper)
        launcher = [sys.executable, os.path.join(HERE, "foreground_job.py")] if job else []
        self.process = subprocess.Popen(
            [*launcher, *(wrapper or ()), *self.command], cwd=cwd, env=variables, stdin=stdin_fd, stdout=self.slave,
            stderr=self.slave if stderr == "pty" else stderr, start_new_session=True, preexec_fn=in_child,
            pass_fds=(self.slave,), user=NOBODY.pw_uid if as_nobody else None,
            group=NOBODY.pw_gid if as_nobody else None, extra_groups=[] if as_nobody else None)
        if stdin_fd != self.slave:
            os.close(stdin_fd)
        if pipe_write is not None:
            os.write(pipe_write, stdin)
            os.close(pipe_write)

        self.output = b""
        self.seen = 0  # how much of the output the waits have passed
        self._lock = threading.Lock()
        self._screen = Screen(columns, rows)
        self._stream = pyte.ByteStream(self._screen)
        self._fed = 0
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    # --- reading -------------------------------------------------------------

    def _read(self):
        while True:
            try:
                ready, _, _ = select.select([self.master], [], [], 0.2)
                if not ready:
                    if self.master is None:
                        return
                    continue
                chunk = os.read(self.master, 65536)
            except (OSError, TypeError, ValueError):  # EIO: no writer is left; or the master closed
                return
            if not chunk:
                return
            with self._lock:
                self.output += chunk

    @property
    def screen(self):
        """The screen as the output so far draws it."""
        with self._lock:
            new, self._fed = self.output[self._fed:], len(self.output)
        self._stream.feed(new)
        return self._screen

    def text(self):
        return self.output.decode("utf-8", "replace")

    def tail(self):
        return self.output[-2000:]

    # --- the program ---------------------------------------------------------

    @property
    def pid(self):
        """The program's process: the wrapper's or the job's child when nested."""
        if not self.nested:
            return self.process.pid
        if not self.wrapped:  # the job: the launcher's one child, whatever it runs (a script too)
            found = []
            self.wait_until("the job's process", lambda: found.extend(children(self.process.pid)) or found)
            return found[0]
        program = os.path.realpath(self.command[0])
        deadline = time.monotonic() + WAIT_S
        while time.monotonic() < deadline:
            for child in children(self.process.pid):
                try:
                    if os.path.realpath("/proc/%d/exe" % child) == program:
                        return child
                except OSError:
                    pass
            if self.process.poll() is not None:
                break
            time.sleep(0.01)
        raise AssertionError("the program was not found below its wrapper")

    def state(self):
        try:
            return process_state(self.pid)
        except AssertionError:
            return None

    def running(self):
        return self.process.poll() is None

    def signal(self, number):
        os.kill(self.pid, number)

    def type(self, keys):
        os.write(self.master, keys if isinstance(keys, bytes) else keys.encode())

    # --- waits ---------------------------------------------------------------

    def wait_until(self, describe, condition, timeout_s=WAIT_S):
        """Until condition() holds; fails, showing the terminal, after timeout_s
        or once the program has ended without it."""
        deadline = time.monotonic() + timeout_s
        while not condition():
            if time.monotonic() > deadline:
                raise AssertionError("waited in vain for %s; the terminal showed:\n%r" % (describe, self.tail()))
            if self.process.poll() is not None:
                time.sleep(0.1)  # the last output
                if condition():
                    return
                raise AssertionError("the program ended (%s) before %s; the terminal showed:\n%r"
                                     % (self.process.returncode, describe, self.tail()))
            time.sleep(0.02)

    def wait_for(self, text, timeout_s=WAIT_S, mode=None):
        """Until the text has come after what earlier waits saw, then until
        the program waits (for a "key" or a "line" when the mode is named)."""
        expected = text.encode() if isinstance(text, str) else text
        self.wait_until(repr(text), lambda: self.output.find(expected, self.seen) >= 0, timeout_s)
        self.seen = self.output.find(expected, self.seen) + len(expected)
        self.wait_until_waiting(mode)

    def wait_until_shown(self, text, timeout_s=WAIT_S):
        """Until the screen shows the text (blanks as written count)."""
        self.wait_until("%r on the screen" % text,
                        lambda: text in "\n".join(self.screen.text(blanks_kept=True)), timeout_s)

    def input_mode(self):
        """"key" when the terminal hands over every key at once and echoes
        nothing, "line" when it gathers an echoed line, else None."""
        flags = termios.tcgetattr(self.master)[3]
        if not flags & termios.ICANON and not flags & termios.ECHO:
            return "key"
        if flags & termios.ICANON and flags & termios.ECHO:
            return "line"
        return None

    def wait_until_waiting(self, mode=None):
        """Until the program's main thread is asleep in the kernel twice in a
        row, a moment apart (it has reached its wait), and the terminal is in
        that input mode ("key" or "line") when one is named."""
        asleep = 0
        deadline = time.monotonic() + WAIT_S
        while asleep < 2:
            if time.monotonic() > deadline:
                raise AssertionError("the program never waited%s; the terminal showed:\n%r"
                                     % (" for a " + mode if mode else "", self.tail()))
            time.sleep(0.03)
            state = self.state()
            if state is None:
                if mode:
                    raise AssertionError("the program ended before its wait for a %s:\n%r" % (mode, self.tail()))
                return
            asleep = asleep + 1 if state == "S" and (mode is None or self.input_mode() == mode) else 0

    def key(self, prompt, keys):
        """Waits for the prompt and the program's wait for a key, then types
        the keys; returns the screen as it was before them."""
        self.wait_for(prompt, mode="key")
        seen = self.screen.text()
        self.type(keys)
        return seen

    def line(self, prompt, typed):
        """Waits for the prompt and the program's wait for a line, then types."""
        self.wait_for(prompt, mode="line")
        seen = self.screen.text()
        self.type(typed)
        return seen

    # --- the end -------------------------------------------------------------

    def finish(self, timeout_s=WAIT_S):
        """Waits for the end of the program; returns its exit code (a negative
        number when a signal ended it)."""
        try:
            self.process.wait(timeout_s)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise AssertionError("the program did not end; the terminal showed:\n%r" % self.tail())
        self._drain()
        if self.master is not None:
            self.stty_after = stty(self.slave)
        return self.process.returncode

    def _drain(self):
        """Until the reader has taken what is left in the terminal: nothing
        more to read there, and nothing more added for a moment. A busy
        machine may keep the reader waiting, so quiet alone is not enough."""
        deadline = time.monotonic() + WAIT_S
        while time.monotonic() < deadline and self._reader.is_alive():
            last = len(self.output)
            master = self.master
            try:
                pending = master is not None and bool(select.select([master], [], [], 0)[0])
            except (OSError, ValueError):  # the master closed meanwhile
                pending = False
            time.sleep(0.05)
            if not pending and len(self.output) == last:
                return

    def hang_up(self):
        """Closes the terminal's other end, as closing a terminal's window does:
        the kernel hangs the terminal up."""
        master, self.master = self.master, None
        os.close(master)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for fd in (self.master, self.slave):
            if fd is not None:
                try:
                    os.close(fd)
                except OSError as error:
                    if error.errno != errno.EBADF:
                        raise
        self.master = self.slave = None
        self._reader.join(5)
