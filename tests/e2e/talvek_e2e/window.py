"""The program's window on a test's X server: found by the start of its title,
keys sent with xdotool, screenshots (ImageMagick's import) read as the
program's 640 x 480 screen, its title and icon (xprop), and the close request
that a window manager's close button sends (WM_DELETE_WINDOW, through Xlib)."""

import ctypes
import ctypes.util
import re
import time

from . import WAIT_S, layout


def placement(width, height):
    """Where a window of that size shows the screen, as the program places it:
    (left, top, width, height) of the largest 4:3 rectangle that fits,
    centred; a window smaller than the screen shows it unscaled, cropped."""
    shown_width, shown_height = width, width * layout.SCREEN_HEIGHT // layout.SCREEN_WIDTH
    if shown_height > height:
        shown_width, shown_height = height * layout.SCREEN_WIDTH // layout.SCREEN_HEIGHT, height
    if shown_width < layout.SCREEN_WIDTH or shown_height < layout.SCREEN_HEIGHT:
        shown_width, shown_height = layout.SCREEN_WIDTH, layout.SCREEN_HEIGHT
    return int((width - shown_width) / 2), int((height - shown_height) / 2), shown_width, shown_height


class Screenshot:
    """The window's pixels, addressed in the program's screen coordinates
    whatever size the picture is scaled to."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb
        self.left, self.top, self.shown_width, self.shown_height = placement(width, height)

    def pixel(self, wx, wy):
        """The colour (r, g, b) of window pixel (wx, wy)."""
        offset = 3 * (wy * self.width + wx)
        return tuple(self.rgb[offset:offset + 3])

    def at(self, x, y):
        """The colour (r, g, b) of screen pixel (x, y): the window pixel at
        its centre (at a whole factor, the middle of its block)."""
        wx = self.left + int((x + 0.5) * self.shown_width / layout.SCREEN_WIDTH)
        wy = self.top + int((y + 0.5) * self.shown_height / layout.SCREEN_HEIGHT)
        return self.pixel(wx, wy)

    def region(self, x0, y0, x1, y1):
        """Every pixel of the rectangle, corners included: {(x, y): (r, g, b)}."""
        return {(x, y): self.at(x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)}

    def colours(self, x0, y0, x1, y1):
        """The palette entry of every pixel of the rectangle: {(x, y): entry}."""
        return {place: layout.colour_index(rgb) for place, rgb in self.region(x0, y0, x1, y1).items()}


def ink_in_box(shot):
    """The pixels inside the box that are not the box's white:
    {(x, y): palette entry}."""
    white = layout.shown(layout.BOX_COLOUR)
    ink = {}
    for place, rgb in shot.region(*layout.BOX).items():
        if rgb != white:  # most of the box: the exact white, quickly passed over
            colour = layout.colour_index(rgb)
            if colour != layout.BOX_COLOUR:
                ink[place] = colour
    return ink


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
    if fields[0] != b"P6" or fields[3] != b"255":
        raise AssertionError("not an 8-bit binary PPM: %r" % fields)
    width, height = int(fields[1]), int(fields[2])
    rgb = data[position:position + 3 * width * height]
    if len(rgb) != 3 * width * height:
        raise AssertionError("short PPM")
    return width, height, rgb


def grab(x_server, window="root", timeout_s=10):
    """(width, height, rgb) of the window (or the whole screen) now, or None
    when it cannot be read (it closed, or import did not end in time: it
    waits for ever on a window that closes under it)."""
    taken = x_server.run("import", "-window", str(window), "-depth", "8", "ppm:-", timeout_s=timeout_s)
    if taken is None or taken.returncode != 0 or not taken.stdout.startswith(b"P6"):
        return None
    return parse_ppm(taken.stdout)


class Window:
    """One window of the X server, by its X id."""

    def __init__(self, x_server, id):
        self.x_server, self.id = x_server, id

    def press(self, *keys, delay_ms=30):
        """Keys sent to the window, one after the other, as typed on the
        keyboard while it has the focus."""
        self.x_server.run("xdotool", "windowfocus", "--sync", str(self.id))
        sent = self.x_server.run("xdotool", "key", "--window", str(self.id), "--delay", str(delay_ms), *keys)
        if sent is None or sent.returncode != 0:
            raise AssertionError("xdotool could not send %s: %r" % (keys, sent and sent.stderr))

    def screenshot(self):
        """The window's contents now, or None when they cannot be read."""
        taken = grab(self.x_server, self.id, timeout_s=5)
        return Screenshot(*taken) if taken else None

    def title(self):
        """The window's title (its WM_NAME) now, or None when it cannot be read."""
        found = self.x_server.run("xdotool", "getwindowname", str(self.id))
        if found is None or found.returncode != 0:
            return None
        return found.stdout.decode("utf-8").rstrip("\n")

    def exists(self):
        found = self.x_server.run("xdotool", "getwindowname", str(self.id))
        return found is None or found.returncode == 0  # no answer in time: it may still be there

    def minimum_size(self):
        """The least size the window asks of the window manager
        (WM_NORMAL_HINTS) as (width, height), or None when it asks none."""
        found = self.x_server.run("xprop", "-id", str(self.id), "WM_NORMAL_HINTS")
        if found is None or found.returncode != 0:
            return None
        match = re.search(rb"minimum size: (\d+) by (\d+)", found.stdout)
        return (int(match.group(1)), int(match.group(2))) if match else None

    def icon(self):
        """The window's icon as _NET_WM_ICON holds it: (width, height, [ARGB
        pixels, row by row]), or None when the window has none."""
        # As plain numbers (xprop draws an icon in characters by default).
        found = self.x_server.run("xprop", "-id", str(self.id), "-notype", "-f", "_NET_WM_ICON", "32c",
                                  " = $0+\\n", "_NET_WM_ICON")
        if found is None or found.returncode != 0:
            return None
        _, separator, values = found.stdout.decode().partition(" = ")
        fields = [field.strip() for field in values.split(",")] if separator else []
        if len(fields) < 2 or not all(field.isdigit() for field in fields):
            return None
        numbers = [int(field) for field in fields]
        width, height = numbers[0], numbers[1]
        return width, height, numbers[2:2 + width * height]

    def close(self):
        """What a window manager's close button does: WM_DELETE_WINDOW."""
        send_delete_window(self.x_server.display, self.id)

    def wait_for_shot(self, what, test, terminal=None, timeout_s=WAIT_S, pause_s=0.1):
        """The first screenshot for which test(shot) holds; fails when the
        program (its terminal) ends first."""
        deadline = time.monotonic() + timeout_s
        while time.monotonic() < deadline:
            shot = self.screenshot()
            if shot is not None and test(shot):
                return shot
            if terminal is not None and not terminal.running():
                raise AssertionError("the program ended (%s) before %s:\n%r"
                                     % (terminal.process.returncode, what, terminal.tail()))
            time.sleep(pause_s)
        raise AssertionError("%s did not show%s" % (what, "; the terminal showed:\n%r" % terminal.tail()
                                                    if terminal else ""))


def find_window(x_server, terminal, title=layout.TITLE):
    """The program's visible window whose title begins with that text, once it
    shows and the program waits. (The drill window's title begins with TALVEK
    and goes on to say what to do.)"""
    deadline = time.monotonic() + WAIT_S
    while time.monotonic() < deadline:
        found = x_server.run("xdotool", "search", "--onlyvisible", "--name", "^" + title)
        ids = found.stdout.split() if found is not None and found.returncode == 0 else []
        if ids:
            terminal.wait_until_waiting()
            return Window(x_server, int(ids[0]))
        if not terminal.running():
            raise AssertionError("the program ended (%s) before its window showed:\n%r"
                                 % (terminal.process.returncode, terminal.tail()))
        time.sleep(0.1)
    raise AssertionError("no window named %s showed; the terminal showed:\n%r" % (title, terminal.tail()))


# --- WM_DELETE_WINDOW through Xlib -------------------------------------------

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
