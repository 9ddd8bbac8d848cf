#!/usr/bin/env python3
"""Draws the program icon: one 32 x 32 image in the 16 standard colours.

The picture: a page of source text with a folded corner, a red arrow, and a navy block of
bits that the page turns into. Run it to rebuild vantrel.ico:

    python3 vantrel/win32/make_icon.py vantrel/win32/vantrel.ico

or, for the Linux menu entry, a PNG of the same picture scaled up to SIZE x SIZE (a multiple
of 32, every pixel a square of pixels, the clear ones transparent):

    python3 vantrel/win32/make_icon.py --png SIZE OUTPUT.png
"""
import struct
import sys
import zlib

SIZE = 32

# The 16 colours every display of the time could show, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, NAVY, SILVER, GREY, RED, YELLOW, BLUE, WHITE = 0, 4, 7, 8, 9, 11, 12, 15
CLEAR = None  # shows the desktop through the AND mask


def draw():
    px = [[CLEAR] * SIZE for _ in range(SIZE)]

    def rect(x0, y0, x1, y1, colour):  # inclusive corners
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                px[y][x] = colour

    def frame(x0, y0, x1, y1, colour):
        for x in range(x0, x1 + 1):
            px[y0][x] = px[y1][x] = colour
        for y in range(y0, y1 + 1):
            px[y][x0] = px[y][x1] = colour

    # The source page, with its top-right corner folded down.
    rect(1, 1, 15, 22, WHITE)
    frame(1, 1, 15, 22, BLACK)
    # Fold: above the diagonal the corner is cut away; below it lies the turned-down flap.
    x0, y0, fold = 10, 1, 5
    for y in range(y0, y0 + fold + 1):
        for x in range(x0, x0 + fold + 1):
            d = (x - x0) - (y - y0)
            if d > 0:
                px[y][x] = CLEAR
            elif d == 0 or x == x0 or y == y0 + fold:
                px[y][x] = BLACK
            else:
                px[y][x] = SILVER
    # Lines of text: "class X {", indented entries, "};".
    for y, xa, xb in [(4, 3, 8), (7, 3, 4), (10, 5, 12), (13, 5, 10), (16, 5, 13), (19, 3, 4)]:
        rect(xa, y, xb, y, NAVY)

    # The arrow from the page to the block.
    rect(16, 17, 17, 18, RED)
    for i in range(3):
        rect(18 + i, 14 + i, 18 + i, 21 - i, RED)

    # The block of bits, with a grey shadow.
    rect(22, 11, 30, 28, GREY)
    rect(21, 10, 29, 27, NAVY)
    frame(21, 10, 29, 27, BLACK)
    bits = ["101", "011", "110", "001", "100"]
    for row, word in enumerate(bits):
        for col, bit in enumerate(word):
            x, y = 23 + col * 2, 12 + row * 3
            rect(x, y, x, y + 1, YELLOW if bit == "1" else SILVER)
    return px


def ico_bytes(px):
    """One-image .ico: header, directory entry, DIB header, palette, colour bits, mask."""
    rows_colour = b""
    rows_mask = b""
    for y in reversed(range(SIZE)):  # bottom-up, as the DIB wants it
        line = px[y]
        nibbles = [0 if c is CLEAR else c for c in line]
        rows_colour += bytes((nibbles[x] << 4) | nibbles[x + 1] for x in range(0, SIZE, 2))
        mask = 0
        for x, c in enumerate(line):
            if c is CLEAR:
                mask |= 1 << (SIZE - 1 - x)
        rows_mask += struct.pack(">I", mask)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0,
                         len(rows_colour) + len(rows_mask), 0, 0, 16, 0)
    image = header + palette + rows_colour + rows_mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def png_bytes(px, size):
    """An RGBA PNG, each icon pixel a square of size // SIZE pixels."""
    scale = size // SIZE
    rows = b""
    for line in px:
        row = b"".join((bytes(PALETTE[c]) + b"\xff" if c is not CLEAR else b"\0\0\0\0") * scale for c in line)
        rows += (b"\0" + row) * scale

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--png" and int(sys.argv[2]) % SIZE == 0:
        with open(sys.argv[3], "wb") as out:
            out.write(png_bytes(draw(), int(sys.argv[2])))
        return
    if len(sys.argv) != 2:
        sys.exit("usage: make_icon.py OUTPUT.ico | make_icon.py --png SIZE OUTPUT.png")
    with open(sys.argv[1], "wb") as out:
        out.write(ico_bytes(draw()))


if __name__ == "__main__":
    main()
