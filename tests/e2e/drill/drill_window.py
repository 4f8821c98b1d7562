"""What the end-to-end drill test needs around the built talvek: an X server of
its own (Xvfb), the program in a pseudo-terminal with SDL's disk audio driver,
screenshots of the drill window read as colour pixels, keys sent to the window,
and the tones read back from the audio file.

Only Python's standard library; the X tools are Xvfb, xdotool and ImageMagick's
import.
"""

import fcntl
import os
import select
import shutil
import subprocess
import tempfile
import termios
import threading
import time

SCREEN_WIDTH = 640
SCREEN_HEIGHT = 480

# What the machine may take to start a server, open the window or end the
# program, at most: generous, since other tests may be running beside this one.
WAIT_S = 60


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def check_equal(actual, expected, what):
    check(actual == expected, "%s:\n  expected %r\n  got      %r" % (what, expected, actual))


def eight_bit(six_bit_level):
    """A colour register level (0-63) as a screen level (0-255)."""
    return round(six_bit_level * 255 / 63)


# --- the X server ---------------------------------------------------------


class XServer:
    """Xvfb on the first free display number, found by the server itself.
    With keep_keymap, the server keeps a keyboard layout that setxkbmap set
    after setxkbmap has gone (Xvfb resets itself when its last client leaves,
    unless told not to)."""

    def __init__(self, width=800, height=600, keep_keymap=False):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height), "-nolisten", "tcp"]
            + (["-noreset"] if keep_keymap else []),
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + WAIT_S
        try:
            while not number.endswith(b"\n"):
                ready, _, _ = select.select([read_end], [], [], max(0, deadline - time.monotonic()))
                chunk = os.read(read_end, 64) if ready else b""
                check(chunk, "Xvfb did not tell its display number")
                number += chunk
        except BaseException:
            self.stop()
            raise
        finally:
            os.close(read_end)
        self.display = ":" + number.decode().strip()

    def run(self, *command, timeout_s=10):
        """The command's result on this display; None when it did not end in
        time (import waits for ever on a window that closes under it)."""
        try:
            return subprocess.run(list(command), env={**os.environ, "DISPLAY": self.display}, capture_output=True,
                                  timeout=timeout_s)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


# --- screenshots ----------------------------------------------------------


class Screenshot:
    """The drill window's pixels, addressed in the program's 640 x 480 screen
    coordinates whatever whole factor the window is scaled by."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb
        self.factor = max(1, min(width // SCREEN_WIDTH, height // SCREEN_HEIGHT))
        self.left = (width - SCREEN_WIDTH * self.factor) // 2
        self.top = (height - SCREEN_HEIGHT * self.factor) // 2

    def at(self, x, y):
        """The colour (r, g, b) of screen pixel (x, y): the centre of its
        factor x factor block in the window."""
        wx = self.left + x * self.factor + self.factor // 2
        wy = self.top + y * self.factor + self.factor // 2
        offset = 3 * (wy * self.width + wx)
        return tuple(self.rgb[offset:offset + 3])

    def region(self, x0, y0, x1, y1):
        """Every pixel of the rectangle, corners included: {(x, y): (r, g, b)}."""
        return {(x, y): self.at(x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)}


def parse_ppm(data):
    """A binary PPM (P6, maximum 255) as (width, height, rgb bytes)."""
    fields = []
    position = 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            position = data.index(b"\n", position) + 1
            continue
        start = position
        while not data[position:position + 1].isspace():
            position += 1
        fields.append(data[start:position])
    position += 1  # the single blank after the maximum
    check(fields[0] == b"P6" and fields[3] == b"255", "not an 8-bit binary PPM: %r" % fields)
    width, height = int(fields[1]), int(fields[2])
    rgb = data[position:position + 3 * width * height]
    check(len(rgb) == 3 * width * height, "short PPM")
    return width, height, rgb


def take_screenshot(x_server, window):
    """The window's contents now, or None when it cannot be read (it closed)."""
    taken = x_server.run("import", "-window", str(window), "-depth", "8", "ppm:-", timeout_s=5)
    if taken is None or taken.returncode != 0 or not taken.stdout.startswith(b"P6"):
        return None
    return Screenshot(*parse_ppm(taken.stdout))


# --- the program in a pseudo-terminal --------------------------------------


class Program:
    """talvek started in a directory, on a pseudo-terminal of its own (which
    stays open, so the drill never sees the end of keyboard input), with the
    X server's display and SDL's disk audio driver writing to a file. env
    adds to the environment; a value None takes the name out."""

    def __init__(self, executable, directory, display, audio_file, args=(), env=None):
        self.master, self.slave = os.openpty()
        # A terminal of 80 x 25, like the PC's text screen.
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, b"\x19\x00\x50\x00\x00\x00\x00\x00")
        environment = {k: v for k, v in os.environ.items() if not k.startswith("SDL_") and k != "WAYLAND_DISPLAY"}
        environment.update({"DISPLAY": display, "TERM": "xterm", "HOME": directory, "SDL_AUDIODRIVER": "disk",
                            "SDL_DISKAUDIOFILE": audio_file})
        environment.update(env or {})
        environment = {k: v for k, v in environment.items() if v is not None}
        slave = self.slave

        def in_child():
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

        self.process = subprocess.Popen([executable, *args], cwd=directory, env=environment, stdin=slave, stdout=slave,
                                        stderr=slave, start_new_session=True, preexec_fn=in_child)
        self.output = bytearray()
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:  # EIO: no writer is left on the terminal
                return
            if not chunk:
                return
            with self.lock:
                self.output += chunk

    def text(self):
        with self.lock:
            return bytes(self.output)

    def running(self):
        return self.process.poll() is None

    def wait(self, timeout_s=WAIT_S):
        """The exit code, once the program has ended."""
        try:
            return self.process.wait(timeout_s)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end; the terminal showed:\n%r" % self.text()[-2000:])

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        os.close(self.slave)
        self.reader.join(5)
        os.close(self.master)


def find_window(x_server, program, name):
    """The X id of the program's visible window whose title begins with that
    name, once it shows. (The drill window's title begins with TALVEK and
    goes on to say what to do.)"""
    deadline = time.monotonic() + WAIT_S
    while time.monotonic() < deadline:
        found = x_server.run("xdotool", "search", "--onlyvisible", "--name", "^%s" % name)
        ids = found.stdout.split() if found is not None else []
        if ids and found.returncode == 0:
            return int(ids[0])
        check(program.running(), "the program ended (%s) before its window showed:\n%r"
              % (program.process.returncode, program.text()[-2000:]))
        time.sleep(0.1)
    raise AssertionError("no window named %s showed; the terminal showed:\n%r" % (name, program.text()[-2000:]))


def window_title(x_server, window):
    """The window's title (its WM_NAME) now, or None when it cannot be read."""
    found = x_server.run("xdotool", "getwindowname", str(window))
    if found is None or found.returncode != 0:
        return None
    return found.stdout.decode("utf-8").rstrip("\n")


def window_icon(x_server, window):
    """The window's icon as _NET_WM_ICON holds it: (width, height, [ARGB
    pixels, row by row]), or None when the window has none."""
    # As plain numbers (xprop draws an icon in characters by default).
    found = x_server.run("xprop", "-id", str(window), "-notype", "-f", "_NET_WM_ICON", "32c", " = $0+\\n",
                         "_NET_WM_ICON")
    if found is None or found.returncode != 0:
        return None
    _, separator, values = found.stdout.decode().partition(" = ")
    fields = [field.strip() for field in values.split(",")] if separator else []
    if len(fields) < 2 or not all(field.isdigit() for field in fields):
        return None
    numbers = [int(field) for field in fields]
    width, height = numbers[0], numbers[1]
    return width, height, numbers[2:2 + width * height]


def press_keys(x_server, window, *keys):
    """Keys sent to the window, one after the other."""
    sent = x_server.run("xdotool", "key", "--window", str(window), "--delay", "30", *keys)
    check(sent is not None and sent.returncode == 0, "xdotool could not send %s: %r" % (keys, sent.stderr))


# --- tones read back from the audio file ----------------------------------

AUDIO_RATE_HZ = 48000


def read_samples(path):
    """The signed 16-bit little-endian mono samples of the file."""
    with open(path, "rb") as f:
        data = f.read()
    count = len(data) // 2
    return memoryview(data[:2 * count]).cast("h")


def half_periods(samples):
    """The file as runs of one sign: [(sign, length in samples)], sign 0 for
    silence."""
    runs = []
    count = len(samples)
    i = 0
    while i < count:
        value = samples[i]
        sign = (value > 0) - (value < 0)
        j = i + 1
        if sign > 0:
            while j < count and samples[j] > 0:
                j += 1
        elif sign < 0:
            while j < count and samples[j] < 0:
                j += 1
        else:
            while j < count and samples[j] == 0:
                j += 1
        runs.append((sign, j - i))
        i = j
    return runs


class Note:
    """One tone as heard: where it starts, how long it lasts (ms), its pitch
    (Hz) and whether silence came right before it."""

    def __init__(self, start_ms, length_ms, tone_hz, after_silence):
        self.start_ms, self.length_ms, self.tone_hz, self.after_silence = start_ms, length_ms, tone_hz, after_silence

    def __repr__(self):
        return "%.0f Hz %.1f ms at %.0f ms%s" % (self.tone_hz, self.length_ms, self.start_ms,
                                                 "" if self.after_silence else " (no gap)")


def notes_of(samples):
    """The tones in the samples, in order. Runs of sound are split where the
    length of the half-periods changes; a half-period cut short by a change of
    tone or by the start or end of the sound goes with the note beside it."""
    groups = []  # [start sample, [half-period lengths], after_silence]
    position = 0
    silent_before = True
    for sign, length in half_periods(samples):
        if sign == 0:
            silent_before = True
        else:
            current = groups[-1] if groups and not silent_before else None
            if current is not None:
                typical = sorted(current[1])[len(current[1]) // 2]
                if abs(length - typical) > max(2, 0.15 * typical):
                    current = None
            if current is None:
                groups.append([position, [], silent_before])
            groups[-1][1].append(length)
            silent_before = False
        position += length
    # A group of one or two half-periods is a piece cut short at an edge:
    # it belongs to the group that follows without a gap, else the one before.
    merged = []
    for index, group in enumerate(groups):
        if len(group[1]) > 2:
            merged.append(group)
            continue
        following = groups[index + 1] if index + 1 < len(groups) else None
        if following is not None and not following[2]:
            following[0] = group[0]
            following[1][:0] = group[1]
            following[2] = group[2]
        elif merged and not group[2] and merged[-1][0] + sum(merged[-1][1]) == group[0]:
            merged[-1][1].extend(group[1])
        else:
            merged.append(group)
    notes = []
    for start, lengths, after_silence in merged:
        inner = lengths[1:-1] if len(lengths) > 4 else lengths
        tone_hz = AUDIO_RATE_HZ / (2 * sum(inner) / len(inner))
        notes.append(Note(1000 * start / AUDIO_RATE_HZ, 1000 * sum(lengths) / AUDIO_RATE_HZ, tone_hz, after_silence))
    return notes


# --- the play directory ---------------------------------------------------


class PlayDirectory:
    """A fresh temporary directory, removed at the end."""

    def __init__(self, files):
        self.path = tempfile.mkdtemp(prefix="talvek-drill-")
        for name, content in files.items():
            with open(os.path.join(self.path, name), "wb") as f:
                f.write(content)

    def read(self, name):
        with open(os.path.join(self.path, name), "rb") as f:
            return f.read()

    def names(self):
        return sorted(os.listdir(self.path))

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)
