"""talvek-report's page in a real browser: headless Chromium renders it (the
page's own Content-Security-Policy forbids every script and every load from
elsewhere, so what is drawn needs neither) to a screenshot, and the test reads the screenshot's
pixels: the calendar's cells in their colours day by day, the chart lines at
the places their data puts them, the legends, the class overview's bars.
The pages and screenshots stay in OUTPUT-DIR for a person to look at.

Usage: report_page_tests.py PATH-TO-talvek-report PATH-TO-chromium OUTPUT-DIR [unittest options]
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zlib
from datetime import date, timedelta

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from talvek_e2e import testing  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures")
WIDTH = 960

# The colours of src/report/svg_charts.h.
GOOD, FAIR, POOR, NO_DRILL = (0x1A, 0x98, 0x50), (0xF2, 0xB4, 0x00), (0xD7, 0x30, 0x27), (0xE3, 0xE5, 0xE8)
PLOT_AREA = (0xFB, 0xFB, 0xFC)
KIND_COLOURS = [(0x1F, 0x5F, 0xBF), (0x8E, 0x3F, 0xBF), (0x0F, 0x8A, 0x7E), (0x7A, 0x4A, 0x12)]
# The line charts' geometry (svg_charts.h): plot area, and the inset of its points.
PLOT_WIDTH, PLOT_HEIGHT, INSET_X, INSET_Y = 760, 180, 12, 8
CELL = 12


# ---- reading a PNG (8-bit RGB or RGBA, not interlaced, as Chromium writes) ----

def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat = 8, b""
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            depth, colour_type, interlace = body[8], body[9], body[12]
            assert depth == 8 and colour_type in (2, 6) and interlace == 0, "unsupported PNG"
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    channels = 4 if colour_type == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows = []
    previous = bytearray(stride)
    at = 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 255
        elif kind == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, previous))
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = previous[i]
                c = previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return Image(width, height, channels, rows)


class Image:
    def __init__(self, width, height, channels, rows):
        self.width, self.height, self.channels, self.rows = width, height, channels, rows

    def pixel(self, x, y):
        at = x * self.channels
        row = self.rows[y]
        return (row[at], row[at + 1], row[at + 2])

    def components(self, colour):
        """Bounding boxes (left, top, right, bottom) of the 4-connected areas of exactly this colour."""
        target = bytes(colour)
        hits = set()
        for y in range(self.height):
            row = self.rows[y]
            start = 0
            while True:
                at = row.find(target, start)
                if at < 0:
                    break
                if at % self.channels == 0:
                    hits.add((at // self.channels, y))
                start = at + 1
        boxes = []
        while hits:
            stack = [hits.pop()]
            left, top, right, bottom = stack[0][0], stack[0][1], stack[0][0], stack[0][1]
            while stack:
                x, y = stack.pop()
                left, right, top, bottom = min(left, x), max(right, x), min(top, y), max(bottom, y)
                for neighbour in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                    if neighbour in hits:
                        hits.remove(neighbour)
                        stack.append(neighbour)
            boxes.append((left, top, right, bottom))
        return boxes


def near(colour, wanted, tolerance=24):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


# ---- what the fixture logs hold, read here on their own ----

def fixture_days(name):
    """Per day: per kind [posed, answered, timed posed, timed minutes], with a
    drill's minutes shared among its kinds by their answers."""
    days = {}
    length = None
    with open(os.path.join(FIXTURES, name, "RESULTS.TXT"), "rb") as f:
        lines = f.read().split(b"\n")
    for number, line in enumerate(lines):
        if number == len(lines) - 1:
            break  # the last piece has no line end: a cut line, or nothing
        text = line.rstrip(b"\r").decode("latin-1")
        match = re.fullmatch(r" (\d{4}) +(\d+) +(\d+)(.*)", text)
        if not match:
            continue
        day = date(int(match[1]), int(match[2]), int(match[3]))
        rest = match[4]
        parameters = re.fullmatch(r"  Quest \(( (add|sub|mul|div))* \)   min: \d+  max: \d+  dur: (\d+)  sound: o(n|ff)",
                                  rest)
        if parameters:
            length = int(parameters[3])
            continue
        if not re.fullmatch(r"     ( (add|sub|mul|div):\(\d+/\d+\))+", rest):
            continue
        items = {["add", "sub", "mul", "div"].index(k): (int(p), int(a))
                 for k, p, a in re.findall(r"(add|sub|mul|div):\((\d+)/(\d+)\)", rest)}
        total = sum(a for _, a in items.values())
        record = days.setdefault(day, {})
        for kind, (posed, answered) in items.items():
            figures = record.setdefault(kind, [0, 0, 0, 0.0])
            figures[0] += posed
            figures[1] += answered
            if length and answered:
                figures[2] += posed
                figures[3] += length * answered / total
    return days


def day_colour(record):
    posed = sum(f[0] for f in record.values())
    answered = sum(f[1] for f in record.values())
    if answered == 0:
        return NO_DRILL
    percent = posed * 100 // answered
    return GOOD if percent >= 90 else FAIR if percent >= 75 else POOR


# ---- rendering ----

def screenshot(chromium, page, picture, height):
    profile = tempfile.mkdtemp(prefix="talvek-report-chromium-")
    try:
        command = [chromium, "--headless", "--disable-gpu", "--hide-scrollbars", "--force-device-scale-factor=1",
                   "--no-first-run", "--disable-extensions",
                   "--user-data-dir=" + profile, "--window-size=%d,%d" % (WIDTH, height),
                   "--screenshot=" + picture, "file://" + os.path.abspath(page)]
        if os.geteuid() == 0:
            command.insert(1, "--no-sandbox")  # Chromium's sandbox refuses to run as root
        subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                       timeout=120, check=True)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    return read_png(picture)


def calendar_cells(image):
    """Every 12 x 12 cell of the calendar colours, in the order of its place:
    weeks left to right, days top to bottom (one row of weeks per calendar
    here), as (left, top, colour)."""
    cells = []
    for colour in (GOOD, FAIR, POOR, NO_DRILL):
        for left, top, right, bottom in image.components(colour):
            if right - left + 1 == CELL and bottom - top + 1 == CELL:
                cells.append((left, top, colour))
    return cells


def plot_areas(image):
    """The plot areas of the line charts, by their background colour: runs of
    rows holding much of it (grid lines and chart lines cross them, so the
    colour is not one connected area), each run's bounding box."""
    target = bytes(PLOT_AREA)
    rows = []
    for y in range(image.height):
        row = image.rows[y]
        xs = [at // image.channels for at in range(0, len(row), image.channels) if row[at:at + 3] == target]
        if len(xs) > 300:
            rows.append((y, min(xs), max(xs)))
    areas = []
    for y, left, right in rows:
        if areas and y - areas[-1][3] <= 4:
            box = areas[-1]
            areas[-1] = (min(box[0], left), box[1], max(box[2], right), y)
        else:
            areas.append((left, y, right, y))
    return areas


def share(figures):
    return 100.0 * figures[0] / figures[1] if figures[1] else None


def speed(figures):
    return figures[2] / figures[3] if figures[3] else None


def nice_top(largest):
    for top in (1, 2, 5, 10, 20, 50, 100, 200, 500):
        if largest <= top:
            return top
    raise ValueError(largest)


class ThePageInChromium(unittest.TestCase):
    def setUp(self):
        self.program, self.chromium = testing.argument(0), testing.argument(1, path=False)
        self.output = testing.argument(2)
        os.makedirs(self.output, exist_ok=True)

    def test_one_child(self):
        self.check_one_child(self.program, self.chromium, self.output)

    def test_class(self):
        self.check_class(self.program, self.chromium, self.output)

    def check_calendar(self, cells, days):
        first, last = min(days), max(days)
        expected = []
        day = first
        while day <= last:
            expected.append(day_colour(days[day]) if day in days else NO_DRILL)
            day += timedelta(days=1)
        cells = sorted(cells, key=lambda cell: (cell[0], cell[1]))
        self.assertTrue(len(cells) == len(expected), "calendar: %d cells drawn, %d days from %s to %s"
               % (len(cells), len(expected), first, last))
        names = {GOOD: "good", FAIR: "fair", POOR: "poor", NO_DRILL: "no drill"}
        for index, (cell, colour) in enumerate(zip(cells, expected)):
            self.assertTrue(cell[2] == colour, "calendar: %s is %s, drawn %s" % (first + timedelta(days=index), names[colour],
                                                                         names[cell[2]]))
        # A day's cell stands in the row of its weekday, Monday at the top.
        tops = sorted({cell[1] for cell in cells})
        for index, cell in enumerate(cells):
            weekday = (first + timedelta(days=index)).weekday()
            self.assertTrue(tops.index(cell[1]) == weekday - (0 if len(tops) == 7 else min(d.weekday() for d in days)),
                   "calendar: %s in the row of its weekday" % (first + timedelta(days=index)))

    def check_line_chart(self, image, box, days, value_of, top_value, what):
        """Each kind's points where the data puts them, in the kind's colour,
        where no later kind's point covers them; and the kind's legend."""
        left, top = box[0], box[1]
        self.assertTrue((box[2] - left + 1, box[3] - top + 1) == (PLOT_WIDTH, PLOT_HEIGHT), "%s: plot area %r" % (what, box))
        first, last = min(days), max(days)

        def place(day, value):
            x = left + INSET_X + (PLOT_WIDTH - 2 * INSET_X) * (day - first).days / (last - first).days
            y = top + INSET_Y + (PLOT_HEIGHT - 2 * INSET_Y) * (1 - value / top_value)
            return x, y

        points = {}
        for day, record in days.items():
            for kind, figures in record.items():
                value = value_of(figures)
                if value is not None:
                    points.setdefault(kind, []).append(place(day, value))
        checked = 0
        total = sum(len(places) for places in points.values())
        for kind, places in points.items():
            later = [p for k, ps in points.items() if k > kind for p in ps]
            for x, y in places:
                if any(abs(x - u) < 10 and abs(y - v) < 10 for u, v in later):
                    continue
                colour = image.pixel(round(x), round(y))
                self.assertTrue(near(colour, KIND_COLOURS[kind]), "%s: %s point at (%.0f, %.0f) is %r"
                       % (what, ["addition", "subtraction", "multiplication", "division"][kind], x, y, colour))
                checked += 1
            # The legend above the plot: the kind's colour there.
            legend = [image.pixel(x, y) for y in range(top - 30, top - 8) for x in range(left, left + 600)]
            self.assertTrue(any(near(c, KIND_COLOURS[kind], 4) for c in legend), "%s: legend of kind %d" % (what, kind))
        self.assertTrue(checked >= 0.4 * total, "%s: only %d points of %d could be checked" % (what, checked, total))
        # The axes' dates and numbers: dark text under and left of the plot area.
        under = [image.pixel(x, y) for y in range(box[3] + 8, box[3] + 24) for x in range(left, box[2])]
        self.assertTrue(sum(1 for c in under if max(c) < 140) > 100, "%s: dates under the time axis" % what)
        beside = [image.pixel(x, y) for y in range(top, box[3]) for x in range(left - 50, left - 4)]
        self.assertTrue(sum(1 for c in beside if max(c) < 140) > 50, "%s: numbers beside the value axis" % what)
        return checked

    def check_one_child(self, program, chromium, output):
        page, picture = os.path.join(output, "anna.html"), os.path.join(output, "anna.png")
        subprocess.run([program, "--html", page, os.path.join(FIXTURES, "anna")], check=True, timeout=30,
                       stderr=subprocess.DEVNULL)
        image = screenshot(chromium, page, picture, 2000)
        days = fixture_days("anna")
        self.check_calendar(calendar_cells(image), days)
        areas = plot_areas(image)
        self.assertTrue(len(areas) == 2, "two line charts, found %d plot areas" % len(areas))
        self.check_line_chart(image, areas[0], days, share, 100, "share right")
        largest = max(speed(f) for record in days.values() for f in record.values() if speed(f) is not None)
        self.check_line_chart(image, areas[1], days, speed, nice_top(largest), "questions a minute")
        # The guides at 90 % and 75 %: dashes of their colours across the share chart.
        box = areas[0]
        for value, colour in ((90, GOOD), (75, FAIR)):
            y = int(box[1] + INSET_Y + (PLOT_HEIGHT - 2 * INSET_Y) * (1 - value / 100))  # drawn on a pixel's middle
            dashes = sum(1 for x in range(box[0], box[2]) if near(image.pixel(x, y), colour, 40))
            self.assertTrue(dashes > 150, "the %d %% guide: %d pixels" % (value, dashes))
        # The table below the charts: dark text under the second chart.
        text = sum(1 for y in range(areas[1][3] + 60, min(image.height, areas[1][3] + 400))
                   for x in range(40, 700, 2) if max(image.pixel(x, y)) < 100)
        self.assertTrue(text > 500, "the table under the charts")

    def check_class(self, program, chromium, output):
        page, picture = os.path.join(output, "class.html"), os.path.join(output, "class.png")
        subprocess.run([program, "--html", page] + [os.path.join(FIXTURES, n) for n in ("anna", "ben", "chloe")],
                       check=True, timeout=30, stderr=subprocess.DEVNULL)
        image = screenshot(chromium, page, picture, 4200)
        # The overview first: a bar of 10 pixels' height per child and kind
        # practised in the week, as long as the share is in percent.
        cells = calendar_cells(image)
        first_calendar = min(c[1] for c in cells)
        bars = []
        for colour in (GOOD, FAIR, POOR):
            bars += [(b[1], b[0], b[2] - b[0] + 1, colour) for b in image.components(colour)
                     if b[3] - b[1] + 1 == 10 and b[1] < first_calendar]
        bars.sort()
        expected = [(96, GOOD), (92, GOOD), (84, FAIR), (82, FAIR)]  # anna: add, mul; ben: add, sub
        self.assertTrue([(b[2], b[3]) for b in bars] == expected, "overview bars %r" % [(b[2], b[3]) for b in bars])
        areas = plot_areas(image)
        self.assertTrue(len(areas) == 4, "two charts for anna and two for ben, found %d" % len(areas))
        self.assertTrue(bars[-1][0] < areas[0][1], "the overview before the children's sections")
        # Each child's calendar: anna's cells above her charts, ben's between hers and his.
        anna = [c for c in cells if c[1] < areas[0][1]]
        ben = [c for c in cells if areas[1][1] < c[1] < areas[2][1]]
        self.assertTrue(len(anna) + len(ben) == len(cells), "calendar cells outside the calendars")
        self.check_calendar(anna, fixture_days("anna"))
        self.check_calendar(ben, fixture_days("ben"))
        self.check_line_chart(image, areas[2], fixture_days("ben"), share, 100, "ben's share right")


if __name__ == "__main__":
    testing.main("PATH-TO-talvek-report", "PATH-TO-chromium", "OUTPUT-DIR")
