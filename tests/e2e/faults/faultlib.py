"""Runs the built talvek under faults: in a pseudo-terminal it owns, in a fresh
directory, with the files, the user, the limits, the display and the stdin
that a fault needs, and reads back what it left: its exit code, the terminal's
settings (as `stty -g` prints them) and every file on disk, byte for byte.

Each test script takes the path of the built program as its first argument:
    python3 stops_tests.py build/talvek
"""

import ctypes
import ctypes.util
import errno
import fcntl
import os
import pwd
import resource
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest

TALVEK = None  # the built program, from the command line
NOBODY = pwd.getpwnam("nobody")
# Run as root, the tests play the child as the user nobody, since root ignores
# permission bits; a developer who is not root is such a child already.
AS_ROOT = os.geteuid() == 0

# What the terminal and the window may take to answer, at most.
WAIT_S = 20

# Settings files (10 bytes: count, four kind flags, minimum, maximum,
# minutes, sound).
CFG_ALL_KINDS = bytes([7, 0, 1, 1, 1, 1, 2, 12, 5, 1])
# Addition only, 1 + 1, a drill of 0 minutes: it ends at the first right answer.
CFG_ONE_QUESTION = bytes([4, 0, 1, 0, 0, 0, 1, 1, 0, 1])
# Addition only, 1 + 1, 30 minutes: the drill waits at its question.
CFG_LONG_DRILL = bytes([4, 0, 1, 0, 0, 0, 1, 1, 30, 0])
RESULTS = b"TALVEK results\r\n\r\nan earlier line\r\n"

# The keys that answer the settings dialogue with a change: y, the four kinds,
# then the minimum (a line), ... The number lines follow separately.
KEYS_TO_MINIMUM = b"y" + b"yyyy"


def main():
    """Takes the program's path from the command line, then runs the tests."""
    global TALVEK
    if len(sys.argv) < 2:
        sys.exit("usage: %s PATH_TO_TALVEK [unittest options]" % sys.argv[0])
    TALVEK = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)


def snapshot(directory):
    """Every entry below the directory: its kind, mode and bytes."""
    entries = {}
    for root, dirs, files in os.walk(directory):
        for name in dirs + files:
            path = os.path.join(root, name)
            info = os.lstat(path)
            content = None
            if os.path.isfile(path) and not os.path.islink(path):
                with open(path, "rb") as f:
                    content = f.read()
            entries[os.path.relpath(path, directory)] = (oct(info.st_mode), content)
    return entries


def give_to_child(*paths):
    """Makes the paths the child's own: nobody's when the tests run as root,
    the developer's (as they are) otherwise."""
    if AS_ROOT:
        for path in paths:
            os.chown(path, NOBODY.pw_uid, NOBODY.pw_gid)


def closed_to_child(directory):
    """Makes the directory one the child may not write in: as root it stays
    root's own 0755, which nobody may not write; for a developer who is not
    root it loses its write bits (the cleanup gives them back)."""
    if not AS_ROOT:
        os.chmod(directory, 0o555)


def stty(fd):
    """The terminal's settings as `stty -g` prints them."""
    return subprocess.run(["stty", "-g"], stdin=fd, capture_output=True, text=True, check=True).stdout.strip()


class Play:
    """A fresh play directory with the program's files in it, and one run of
    the program there, on a pseudo-terminal of its own. With `beside`, another
    run in the same directory as that play's, on a terminal of its own."""

    def __init__(self, files=None, beside=None):
        self.process = None
        self.wrapped = False
        self.master = self.slave = None
        self.output = b""
        self.seen = 0  # how much of the output the waits have passed
        self.x = None
        self.shared = beside is not None
        if beside is not None:
            self.root, self.bin, self.exe, self.dir = beside.root, beside.bin, beside.exe, beside.dir
            self.display = getattr(beside, "display", None)
            return
        self.root = tempfile.mkdtemp(prefix="talvek-faults-")
        os.chmod(self.root, 0o755)
        # The program and its shipped data, copied where any user may run them
        # (the checkout may lie below a directory only root can enter).
        self.bin = os.path.join(self.root, "bin")
        os.mkdir(self.bin)
        os.chmod(self.bin, 0o755)
        build = os.path.dirname(TALVEK)
        for name in ("talvek", "TALVEK.FNT", "TALVEK.DOC"):
            source = os.path.join(build, name) if name != "talvek" else TALVEK
            shutil.copy2(source, os.path.join(self.bin, name))
        self.exe = os.path.join(self.bin, "talvek")
        self.dir = os.path.join(self.root, "play")
        os.mkdir(self.dir)
        os.chmod(self.dir, 0o755)
        for name, content in (files or {}).items():
            path = os.path.join(self.dir, name)
            with open(path, "wb") as f:
                f.write(content)

    # --- the run -----------------------------------------------------------

    def start(self, args=(), stdin="pty", as_nobody=False, file_size_limit=None, env=None, wrapper=None):
        """Starts talvek with the parameters. stdin: "pty" (the terminal),
        "null" (at its end from the start) or bytes (a pipe holding them,
        then closed). wrapper: a command that runs the program (strace with
        a fault to inject); signals and waits then go to the program."""
        self.master, self.slave = os.openpty()
        # A terminal of 80 x 25, like the PC's text screen.
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, b"\x19\x00\x50\x00\x00\x00\x00\x00")
        self.stty_before = stty(self.slave)
        as_nobody = as_nobody and AS_ROOT
        if as_nobody:
            os.fchown(self.slave, NOBODY.pw_uid, NOBODY.pw_gid)
        environment = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        environment.update({"TERM": "xterm", "HOME": self.dir, "SDL_AUDIODRIVER": "disk",
                            "SDL_DISKAUDIOFILE": os.path.join(self.root, "sound.raw")})
        if as_nobody:
            environment["SDL_DISKAUDIOFILE"] = "/dev/null"
        environment.update(env or {})
        if wrapper and environment.get("ASAN_OPTIONS"):
            # LeakSanitizer cannot work under a tracer (it stops with an error).
            environment["ASAN_OPTIONS"] += ":detect_leaks=0"
        environment = {k: v for k, v in environment.items() if v is not None}

        stdin_fd = self.slave
        pipe_write = None
        if stdin == "null":
            stdin_fd = os.open(os.devnull, os.O_RDONLY)
        elif isinstance(stdin, bytes):
            stdin_fd, pipe_write = os.pipe()

        def in_child():
            fcntl.ioctl(self.slave, termios.TIOCSCTTY, 0)
            if file_size_limit is not None:
                resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))

        self.wrapped = wrapper is not None
        self.process = subprocess.Popen(
            [*(wrapper or ()), self.exe, *args], cwd=self.dir, env=environment, stdin=stdin_fd, stdout=self.slave,
            stderr=self.slave, start_new_session=True, preexec_fn=in_child,
            pass_fds=(self.slave,),
            user=NOBODY.pw_uid if as_nobody else None, group=NOBODY.pw_gid if as_nobody else None,
            extra_groups=[] if as_nobody else None)
        if stdin_fd != self.slave:
            os.close(stdin_fd)
        if pipe_write is not None:
            os.write(pipe_write, stdin)
            os.close(pipe_write)

    def read_more(self, timeout_s):
        ready, _, _ = select.select([self.master], [], [], timeout_s)
        if not ready:
            return False
        try:
            chunk = os.read(self.master, 65536)
        except OSError as error:  # the terminal has no writer left
            if error.errno == errno.EIO:
                return False
            raise
        self.output += chunk
        return bool(chunk)

    def wait_for(self, text, timeout_s=WAIT_S):
        """Reads the terminal until the text has appeared after what earlier
        waits saw, then until the program sleeps (it waits for input)."""
        expected = text.encode() if isinstance(text, str) else text
        deadline = time.monotonic() + timeout_s
        while self.output.find(expected, self.seen) < 0:
            if time.monotonic() > deadline:
                raise AssertionError("%r did not appear; the terminal showed:\n%r" % (text, self.output[-2000:]))
            if not self.read_more(0.1) and self.process.poll() is not None:
                raise AssertionError("the program ended (%s) before %r appeared:\n%r"
                                     % (self.process.returncode, text, self.output[-2000:]))
        self.seen = self.output.find(expected, self.seen) + len(expected)
        self.wait_until_waiting()

    def wait_until_waiting(self):
        """Until the program's main thread is asleep in the kernel twice in a
        row, a moment apart: it has reached its wait for input."""
        asleep = 0
        deadline = time.monotonic() + WAIT_S
        while asleep < 2 and time.monotonic() < deadline:
            time.sleep(0.05)
            self.read_more(0)
            state = self.state()
            if state is None:
                return
            asleep = asleep + 1 if state == "S" else 0

    @property
    def pid(self):
        """The program's process: the wrapper's child when it is wrapped."""
        if not self.wrapped:
            return self.process.pid
        deadline = time.monotonic() + WAIT_S
        while time.monotonic() < deadline:
            try:
                with open("/proc/%d/task/%d/children" % (self.process.pid, self.process.pid)) as f:
                    children = f.read().split()
            except FileNotFoundError:
                children = []
            for child in children:
                if os.path.realpath("/proc/%s/exe" % child) == os.path.realpath(self.exe):
                    return int(child)
            if self.process.poll() is not None:
                break
            time.sleep(0.01)
        raise AssertionError("the wrapped program was not found")

    def state(self):
        """The program's process state as /proc shows it (S asleep, t stopped
        by its tracer), None when it has ended."""
        try:
            with open("/proc/%d/stat" % self.pid) as f:
                return f.read().rsplit(")", 1)[1].split()[0]
        except (FileNotFoundError, AssertionError):
            return None

    def type(self, keys):
        os.write(self.master, keys if isinstance(keys, bytes) else keys.encode())

    def signal(self, number):
        os.kill(self.pid, number)

    def finish(self, timeout_s=WAIT_S):
        """Waits for the end of the program, reading what it writes; returns
        the exit code (a negative number when a signal ended it)."""
        deadline = time.monotonic() + timeout_s
        while self.process.poll() is None:
            if time.monotonic() > deadline:
                self.process.kill()
                self.process.wait()
                raise AssertionError("the program did not end; the terminal showed:\n%r" % self.output[-2000:])
            self.read_more(0.05)
        while self.read_more(0.05):
            pass
        self.stty_after = stty(self.slave)
        return self.process.returncode

    def text(self):
        return self.output.decode("utf-8", "replace")

    # --- the window --------------------------------------------------------

    def start_display(self):
        """An X server of its own; returns the DISPLAY value."""
        read_end, write_end = os.pipe()
        self.x = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                                   "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], WAIT_S)
            if not ready:
                raise AssertionError("Xvfb did not start")
            chunk = os.read(read_end, 64)
            if not chunk:
                raise AssertionError("Xvfb did not start")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        return self.display

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env={**os.environ, "DISPLAY": self.display},
                              capture_output=True, text=True)

    def wait_for_window(self):
        """The drill window's X id, once it is shown."""
        deadline = time.monotonic() + WAIT_S
        while time.monotonic() < deadline:
            found = self.xdotool("search", "--onlyvisible", "--name", "TALVEK")
            if found.returncode == 0 and found.stdout.split():
                self.wait_until_waiting()
                return int(found.stdout.split()[0])
            if self.process.poll() is not None:
                raise AssertionError("the program ended (%s) before its window showed:\n%r"
                                     % (self.process.returncode, self.output[-2000:]))
            self.read_more(0.1)
        raise AssertionError("no window showed")

    def press_in_window(self, window, *keys):
        self.xdotool("windowfocus", "--sync", str(window))
        self.xdotool("key", "--delay", "50", *keys)

    def close_window(self, window):
        """What a window manager's close button does: WM_DELETE_WINDOW."""
        send_delete_window(self.display, window)

    # --- the end -----------------------------------------------------------

    def cleanup(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.x is not None:
            self.x.terminate()
            self.x.wait()
        for fd in (self.master, self.slave):
            if fd is not None:
                os.close(fd)
        if self.shared:
            return
        for root, dirs, _ in os.walk(self.root):
            for name in dirs:
                os.chmod(os.path.join(root, name), 0o755)
        shutil.rmtree(self.root, ignore_errors=True)


# --- WM_DELETE_WINDOW through Xlib ---------------------------------------

class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("message", _ClientMessage), ("pad", ctypes.c_long * 24)]


def send_delete_window(display_name, window):
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_Event)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        raise AssertionError("cannot open the display " + display_name)
    event = _Event()
    event.message.type = 33  # ClientMessage
    event.message.window = window
    event.message.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.message.format = 32
    event.message.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.message.data[1] = 0  # CurrentTime
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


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
