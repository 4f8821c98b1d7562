"""talvek-report's page in a real browser: headless Chromium renders it (the
page's own Content-Security-Policy forbids every script and every load from
elsewhere, so what is drawn needs neither) to a screenshot, and the test reads the screenshot's
pixels: the calendar's cells in their colours day by day, the chart lines at
the places their data puts them, the legends, the class overview's bars.
The fact grids' cells are checked one by one against the states read here
from the fixture's ANSWERS.TXT; the page at a phone's 390 pixels must not
scroll sideways, and printed (to PDF, read back with poppler-utils) must cut
nothing and leave no heading at a sheet's foot. The pages and screenshots
stay in OUTPUT-DIR for a person to look at.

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


# ---- the facts: their states read here on their own from ANSWERS.TXT ----

# The heat map's colours and cells (src/report/fact_page.h).
RECALLED, SLOW, MISSED, NOT_ASKED = (0x2B, 0x83, 0xBA), (0xAB, 0xDD, 0xA4), (0xF4, 0x6D, 0x43), (0xEE, 0xF0, 0xF3)
FACT_CELL, FACT_PITCH = 34, 36
STATE_NAMES = {RECALLED: "recalled", SLOW: "slow", MISSED: "missed", NOT_ASKED: "not asked"}
ANSWER = re.compile(r"(\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d):(\d\d)\.\d\d (add|sub|mul|div) (-?\d+) (-?\d+) (-?\d+) "
                    r"(right|wrong) (\d+)\.(\d\d) ([1-9]\d*)")
KINDS = ["add", "sub", "mul", "div"]


def fixture_facts(name, fluent_s=3.0):
    """Per kind, the grid's range and each fact's state: the last three
    askings' first answers, a wrong one among them missed, else recalled
    when their median time is within the fluency time, else slow."""
    firsts, days = {}, {}
    lowest, highest = {}, {}
    with open(os.path.join(FIXTURES, name, "ANSWERS.TXT"), "rb") as f:
        lines = f.read().split(b"\r\n")[:-1]  # the piece after the last line end is a cut line
    for line in lines:
        match = ANSWER.fullmatch(line.decode("latin-1"))
        if not match:
            continue
        try:
            date(int(match[1]), int(match[2]), int(match[3]))
        except ValueError:
            continue
        kind, a, b, typed = KINDS.index(match[7]), int(match[8]), int(match[9]), int(match[10])
        if kind == 3:
            if b < 1 or a % b:
                continue
            row, column, expected = b, a // b, a // b
        else:
            row, column, expected = a, b, [a + b, a - b, a * b][kind]
        if not (1 <= row <= 20 and 1 <= column <= 20) or (kind == 1 and column > row):
            continue
        if (typed == expected) != (match[11] == "right"):
            continue  # a result its numbers contradict
        days.setdefault(kind, set()).add(date(int(match[1]), int(match[2]), int(match[3])))
        lowest[kind] = min(lowest.get(kind, 99), row, column)
        highest[kind] = max(highest.get(kind, 0), row, column)
        if match[14] == "1":
            firsts.setdefault((kind, row, column), []).append((match[11] == "right", int(match[12]) + int(match[13]) / 100))
    with open(os.path.join(FIXTURES, name, "RESULTS.TXT"), "rb") as f:
        for line in f.read().decode("latin-1").split("\r\n"):
            settings = re.fullmatch(r" \d{4} +\d+ +\d+  Quest \(((?: (?:add|sub|mul|div))*) \)   min: (\d+)  max: (\d+).*", line)
            if settings:
                for label in settings[1].split():
                    kind = KINDS.index(label)
                    if kind in lowest:
                        lowest[kind] = min(lowest[kind], max(1, int(settings[2])))
                        highest[kind] = max(highest[kind], min(20, int(settings[3])))
    grids = {}
    for kind in sorted(lowest):
        states = {}
        for row in range(lowest[kind], highest[kind] + 1):
            for column in range(lowest[kind], highest[kind] + 1):
                if kind == 1 and column > row:
                    continue
                last = firsts.get((kind, row, column), [])[-3:]
                if not last:
                    states[(row, column)] = NOT_ASKED
                elif not all(right for right, _ in last):
                    states[(row, column)] = MISSED
                else:
                    times = sorted(seconds for _, seconds in last)
                    median = times[len(times) // 2] if len(times) % 2 else (times[0] + times[1]) / 2
                    states[(row, column)] = RECALLED if median <= fluent_s + 1e-9 else SLOW
        grids[kind] = (lowest[kind], highest[kind], states, sorted(days[kind]))
    return grids


def fact_cells(image):
    """The heat maps' cells, (left, top, colour), grouped into grids from top
    to bottom: a grid's rows are FACT_PITCH apart."""
    cells = []
    for colour in STATE_NAMES:
        for left, top, right, bottom in image.components(colour):
            if right - left + 1 == FACT_CELL and bottom - top + 1 == FACT_CELL:
                cells.append((left, top, colour))
    tops = sorted({top for _, top, _ in cells})
    grids, previous = [], None
    for top in tops:
        if previous is None or top - previous > FACT_PITCH:
            grids.append([])
        grids[-1].extend(cell for cell in cells if cell[1] == top)
        previous = top
    return grids


def with_markers(page, copy):
    """The page without its Content-Security-Policy and with a script that
    draws two bars at its top: half the document's scroll width (magenta)
    and half the viewport's width (green), so a screenshot tells both."""
    with open(page, encoding="utf-8") as f:
        html = f.read()
    html = re.sub(r'<meta http-equiv="Content-Security-Policy"[^>]*>', "", html)
    html = html.replace("</body>", """<script>
function bar(top, width, colour) { var d = document.createElement("div");
  d.style.cssText = "position:fixed;left:0;height:4px;top:" + top + "px;width:" + width + "px;background:" + colour;
  document.body.appendChild(d); }
bar(0, document.documentElement.scrollWidth / 2, "#ff00ff"); bar(4, window.innerWidth / 2, "#00ff00");
</script></body>""")
    with open(copy, "w", encoding="utf-8") as f:
        f.write(html)


def run_chromium(chromium, arguments, url):
    profile = tempfile.mkdtemp(prefix="talvek-report-chromium-")
    try:
        command = [chromium, "--headless", "--disable-gpu", "--hide-scrollbars", "--force-device-scale-factor=1",
                   "--no-first-run", "--disable-extensions", "--user-data-dir=" + profile] + arguments + [url]
        if os.geteuid() == 0:
            command.insert(1, "--no-sandbox")
        subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                       timeout=120, check=True)
    finally:
        shutil.rmtree(profile, ignore_errors=True)


class TheFactsInChromium(unittest.TestCase):
    def setUp(self):
        self.program, self.chromium = testing.argument(0), testing.argument(1, path=False)
        self.output = testing.argument(2)
        os.makedirs(self.output, exist_ok=True)

    def family_page(self, name):
        page = os.path.join(self.output, name)
        subprocess.run([self.program, "--html", page] + [os.path.join(FIXTURES, n) for n in ("anna", "ben", "chloe", "dora")],
                       check=True, timeout=30, stderr=subprocess.DEVNULL)
        return page

    def test_each_cell_in_the_colour_of_its_facts_state(self):
        page, picture = os.path.join(self.output, "dora.html"), os.path.join(self.output, "dora.png")
        subprocess.run([self.program, "--html", page, os.path.join(FIXTURES, "dora")], check=True, timeout=30,
                       stderr=subprocess.DEVNULL)
        image = screenshot(self.chromium, page, picture, 3400)
        expected = fixture_facts("dora")
        drawn = fact_cells(image)
        self.assertEqual(len(drawn), len(expected), "one heat map per kind answered")
        for (kind, (lowest, highest, states, _)), cells in zip(sorted(expected.items()), drawn):
            self.assertEqual(len(cells), len(states), "%s: a cell per fact of %d to %d" % (KINDS[kind], lowest, highest))
            left, top = min(c[0] for c in cells), min(c[1] for c in cells)
            seen = {}
            for x, y, colour in cells:
                self.assertEqual(((x - left) % FACT_PITCH, (y - top) % FACT_PITCH), (0, 0), "cells on the grid's pitch")
                seen[(lowest + (y - top) // FACT_PITCH, lowest + (x - left) // FACT_PITCH)] = colour
            for fact, state in states.items():
                self.assertEqual(STATE_NAMES[seen.get(fact)], STATE_NAMES[state], "%s %d, %d" % (KINDS[kind], *fact))
        every = [state for _, _, states, _ in expected.values() for state in states.values()]
        self.assertTrue(all(colour in every for colour in STATE_NAMES), "the fixture shows every state")
        # The legend: a swatch of each state's colour.
        for colour in STATE_NAMES:
            swatches = [b for b in image.components(colour) if (b[2] - b[0] + 1, b[3] - b[1] + 1) == (14, 14)]
            self.assertEqual(len(swatches), 1, "the legend's %s" % STATE_NAMES[colour])
        # The progress line: each kind's last point at its share of the facts recalled.
        charts = [area for area in plot_areas(image) if area[2] - area[0] + 1 == 700]
        self.assertEqual(len(charts), 1, "one chart of the facts recalled")
        left, top, right, bottom = charts[0]
        first = min(days[0] for _, _, _, days in expected.values())
        last = max(days[-1] for _, _, _, days in expected.values())
        for kind, (_, _, states, days) in expected.items():
            share = sum(1 for s in states.values() if s == RECALLED) / len(states)
            x = round(left + 10 + (right - left + 1 - 20) * (days[-1] - first).days / (last - first).days)
            y = top + 6 + (bottom - top + 1 - 12) * (1 - share)
            near_point = [image.pixel(u, v) for u in range(x - 3, x + 1) for v in range(round(y) - 2, round(y) + 3)]
            self.assertTrue(any(near(c, KIND_COLOURS[kind], 40) for c in near_point),
                            "%s's line ends at %.0f %%" % (KINDS[kind], 100 * share))

    def test_a_phone_of_390_pixels_scrolls_no_sideways(self):
        page = self.family_page("family.html")
        marked = os.path.join(self.output, "family-marked.html")
        with_markers(page, marked)
        # Headless Chromium's window is at least 500 wide: the phone is a frame of 390.
        frame = os.path.join(self.output, "phone.html")
        with open(frame, "w") as f:
            f.write('<!DOCTYPE html><html><body style="margin:0"><iframe src="family-marked.html" '
                    'style="border:0;width:390px;height:3900px"></iframe></body></html>')
        picture = os.path.join(self.output, "phone.png")
        run_chromium(self.chromium, ["--window-size=960,4000", "--screenshot=" + picture], "file://" + frame)
        image = read_png(picture)
        scroll = 2 * sum(1 for x in range(image.width) if image.pixel(x, 1) == (255, 0, 255))
        viewport = 2 * sum(1 for x in range(image.width) if image.pixel(x, 5) == (0, 255, 0))
        self.assertEqual(viewport, 390, "the frame's width")
        self.assertEqual(scroll, 390, "the page's width in it")
        # The heat maps scale down with it: their cells are no longer 34 pixels.
        self.assertEqual(fact_cells(image), [], "the heat maps scaled to the phone")

    def test_printed_nothing_is_cut_and_no_heading_ends_a_page(self):
        for tool in ("pdftoppm", "pdftotext"):
            if shutil.which(tool) is None:
                self.skipTest("no %s (poppler-utils)" % tool)
        page = self.family_page("family-print.html")
        pdf = os.path.join(self.output, "family.pdf")
        run_chromium(self.chromium, ["--print-to-pdf=" + pdf, "--no-pdf-header-footer"], "file://" + page)
        for old in os.listdir(self.output):
            if old.startswith("family-page-"):
                os.remove(os.path.join(self.output, old))
        subprocess.run(["pdftoppm", "-r", "50", "-png", pdf, os.path.join(self.output, "family-page")], check=True,
                       timeout=60)
        pages = sorted(n for n in os.listdir(self.output) if n.startswith("family-page-"))
        self.assertTrue(len(pages) >= 3, "the family's page on %d sheets" % len(pages))
        for name in pages:
            sheet = read_png(os.path.join(self.output, name))
            margin = 12  # a quarter inch at 50 dots an inch: Chromium's margins are wider
            inked = [x for y in range(0, sheet.height, 2) for x in range(sheet.width - margin, sheet.width)
                     if max(255 - c for c in sheet.pixel(x, y)) > 40]
            self.assertEqual(inked, [], "%s: nothing runs into the right margin" % name)
        with open(page, encoding="utf-8") as f:
            headings = [re.sub(r"<[^>]+>", "", h).strip() for h in re.findall(r"<h[23][^>]*>(.*?)</h[23]>", f.read())]
        text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, check=True, timeout=60).stdout
        for number, sheet in enumerate(text.decode("utf-8").split("\f")[:-1], 1):
            lines = [line.strip() for line in sheet.split("\n") if line.strip()]
            self.assertTrue(lines, "sheet %d is not empty" % number)
            self.assertTrue(lines[-1] not in headings, "sheet %d ends with the heading %r" % (number, lines[-1]))


if __name__ == "__main__":
    testing.main("PATH-TO-talvek-report", "PATH-TO-chromium", "OUTPUT-DIR")
