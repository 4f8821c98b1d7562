"""The drill screen as the program draws it, read from the C++ headers that
define it (src/graphics/drill_screen.h, src/platform/graph.h), so that a
change of the layout or the palette changes what the tests expect. A name
that is no longer found stops the tests with its name."""

import os
import re

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "src")


def _read(path):
    with open(os.path.join(SOURCE, path), encoding="utf-8") as f:
        return f.read()


def _found(pattern, text, what):
    match = re.search(pattern, text, re.S)
    if not match:
        raise AssertionError("%s not found in the program's sources" % what)
    return match


_HEADER = _read("graphics/drill_screen.h")
_GRAPH = _read("platform/graph.h")


def _numbers(text):
    return tuple(int(n) for n in re.findall(r"-?\d+", text))


def _constant(name):
    """A DrillLayout constant: an int, or the tuple of a Point's, Rect's or
    segment list's numbers."""
    match = _found(r"inline constexpr [\w:<>, ]+ %s\s*(?:=\s*([^;]+)|(\{.*?\}));" % name, _HEADER, name)
    numbers = _numbers(match.group(1) or match.group(2))
    return numbers[0] if match.group(1) and len(numbers) == 1 else numbers


SCREEN_WIDTH = int(_found(r"ScreenWidth = (\d+);", _GRAPH, "ScreenWidth").group(1))
SCREEN_HEIGHT = int(_found(r"ScreenHeight = (\d+);", _GRAPH, "ScreenHeight").group(1))

# The 16 colours (red, green, blue, 0 to 63) as the drill programs them.
_table = _found(r"PaletteTable DrillPalette\{\{(.*?)\}\};", _HEADER, "DrillPalette").group(1)
PALETTE = [tuple(int(n) for n in entry) for entry in re.findall(r"\{(\d+),\s*(\d+),\s*(\d+)\}", _table)]
if len(PALETTE) != 16:
    raise AssertionError("DrillPalette has %d entries, not 16" % len(PALETTE))

TITLE = _found(r'DrillTitle = "([^"]*)";', _HEADER, "DrillTitle").group(1)
TITLE_FACE_AT = _constant("TitleFace")
TITLE_SHADOW_AT = _constant("TitleShadow")
TITLE_FACE = _constant("TitleFaceColour")
TITLE_SHADOW = _constant("TitleShadowColour")
BOX = _constant("QuestionBox")  # left, top, right, bottom
BOX_COLOUR = _constant("BoxColour")
BACKGROUND = _constant("BackgroundColour")
# The shadow's lines: [(x1, y1, x2, y2)].
_shadow = _constant("BoxShadow")
BOX_SHADOW = [_shadow[i:i + 4] for i in range(0, len(_shadow), 4)]
QUESTION_AT = _constant("QuestionStart")
ANSWER_ECHO_X = _constant("AnswerEchoX")
ANSWER_Y = _constant("AnswerY")
CLOCK_AT = _constant("ClockOrigin")  # the elapsed time's corner, MM:SS in the 8 x 8 font


def eight_bit(six_bit_level):
    """A colour register level (0-63) as a screen level (0-255)."""
    return round(six_bit_level * 255 / 63)


def shown(index):
    """The screen colour (r, g, b) of palette entry index."""
    return tuple(eight_bit(level) for level in PALETTE[index])


def colour_index(rgb):
    """The palette entry that shows as this screen colour, or None."""
    for index, levels in enumerate(PALETTE):
        if all(abs(eight_bit(level) - value) <= 2 for level, value in zip(levels, rgb)):
            return index
    return None
