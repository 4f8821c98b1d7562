#!/usr/bin/env python3
"""Packs PNG pictures of one icon, one per size, into a Windows .ico file.

    ico_from_pngs.py OUT.ico A.png B.png ...

Each picture goes in as PNG data (which an .ico may hold for any size from
Windows Vista on), made 8-bit RGBA as Windows reads it: a picture with no
alpha channel (rsvg-convert writes an opaque one so) is given an opaque one.
Its size is read from its own header and must be square, 1 to 256 pixels.
The entries are written smallest first.
"""
import struct
import sys
import zlib


def png_size(data, name):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit(f"ico_from_pngs: {name} is not a PNG picture")
    width, height = struct.unpack(">II", data[16:24])
    if width != height or not 1 <= width <= 256:
        sys.exit(f"ico_from_pngs: {name} is {width} x {height}, not a square of 1 to 256 pixels")
    return width


def chunks(data):
    at = 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def unfiltered(raw, width, height, channels):
    """The picture's bytes, row by row, with the PNG filters undone."""
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, row = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                nearest = min((abs(guess - left), 0, left), (abs(guess - up), 1, up), (abs(guess - corner), 2, corner))
                row[i] = (row[i] + nearest[2]) & 255
        rows.append(row)
        previous = row
    return rows


def as_rgba(data, name):
    header = dict(chunks(data))[b"IHDR"]
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", header)
    if depth == 8 and colour == 6:
        return data
    if depth != 8 or colour != 2 or interlace != 0:
        sys.exit(f"ico_from_pngs: {name}: only 8-bit RGB or RGBA pictures, not interlaced")
    raw = zlib.decompress(b"".join(body for kind, body in chunks(data) if kind == b"IDAT"))
    rgba = bytearray()
    for row in unfiltered(raw, width, height, 3):
        rgba.append(0)  # no filter
        for x in range(width):
            rgba += row[3 * x:3 * x + 3] + b"\xff"
    return (data[:8] + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(rgba), 9)) + chunk(b"IEND", b""))


def main(argv):
    if len(argv) < 3:
        sys.exit("usage: ico_from_pngs.py OUT.ico A.png [B.png ...]")
    pictures = []
    for name in argv[2:]:
        with open(name, "rb") as picture:
            data = picture.read()
        pictures.append((png_size(data, name), as_rgba(data, name)))
    pictures.sort(key=lambda entry: entry[0])
    header = struct.pack("<HHH", 0, 1, len(pictures))
    offset = len(header) + 16 * len(pictures)
    entries, images = b"", b""
    for size, data in pictures:
        side = size % 256  # 256 is written as 0
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset + len(images))
        images += data
    with open(argv[1], "wb") as out:
        out.write(header + entries + images)


if __name__ == "__main__":
    main(sys.argv)
