#!/usr/bin/env python3
"""Draws the launcher's icon and writes it as an .ico file.

Two pictures of the same badge: a round dark-green shield with a pale watchtower on it.
16x16 keeps an alpha channel (32 bits per pixel, soft edge); 32x32 is 24 bits per pixel,
so its outline comes from the transparency mask alone.

Usage: make_icon.py OUTPUT.ico
"""
import struct
import sys

BADGE = (34, 84, 52)      # dark green
RIM = (200, 170, 60)      # brass
TOWER = (236, 232, 214)   # pale stone
WINDOW = (40, 40, 40)


def coverage(size, inside, samples=4):
    """Fraction of each pixel covered by the shape `inside(x, y)` in unit coordinates."""
    grid = []
    for row in range(size):
        line = []
        for col in range(size):
            hits = 0
            for sy in range(samples):
                for sx in range(samples):
                    x = (col + (sx + 0.5) / samples) / size
                    y = (row + (sy + 0.5) / samples) / size
                    hits += inside(x, y)
            line.append(hits / (samples * samples))
        grid.append(line)
    return grid


def in_disc(radius):
    return lambda x, y: (x - 0.5) ** 2 + (y - 0.5) ** 2 <= radius * radius


def in_tower(x, y):
    # Battlements on top, a shaft below, standing on the badge's lower rim.
    if 0.22 <= y < 0.32:
        return 0.30 <= x < 0.70 and int((x - 0.30) / 0.08) % 2 == 0
    if 0.32 <= y < 0.40:
        return 0.30 <= x < 0.70
    return 0.38 <= x < 0.62 and 0.40 <= y < 0.84


def in_window(x, y):
    return 0.46 <= x < 0.54 and 0.48 <= y < 0.62


def mix(a, b, t):
    return tuple(round(p + (q - p) * t) for p, q in zip(a, b))


def picture(size):
    """Rows top to bottom of (r, g, b, alpha 0..1)."""
    outer = coverage(size, in_disc(0.48))
    inner = coverage(size, in_disc(0.40))
    tower = coverage(size, in_tower)
    window = coverage(size, in_window)
    rows = []
    for r in range(size):
        row = []
        for c in range(size):
            colour = mix(RIM, BADGE, inner[r][c])
            colour = mix(colour, TOWER, tower[r][c])
            colour = mix(colour, WINDOW, window[r][c])
            row.append((*colour, outer[r][c]))
        rows.append(row)
    return rows


def padded(data):
    return data + b"\0" * (-len(data) % 4)


def icon_image(size, bits):
    """One image as stored in an .ico: header, bottom-up colour rows, AND mask."""
    rows = picture(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, 0, 0, 0, 0, 0)
    colour = b""
    mask = b""
    for row in reversed(rows):
        line = b""
        mask_bits = 0
        for r, g, b, a in row:
            if bits == 32:
                line += bytes((b, g, r, round(a * 255)))
            else:
                line += bytes((b, g, r))
            mask_bits = (mask_bits << 1) | (a < 0.5)
        colour += padded(line)
        mask += padded(mask_bits.to_bytes(size // 8, "big"))
    return header + colour + mask


def icon_file(images):
    """ICONDIR, one ICONDIRENTRY per (size, bits, data), then the image data."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, bits, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, bits, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, _, data in images)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icon.py OUTPUT.ico")
    images = [(size, bits, icon_image(size, bits)) for size, bits in ((16, 32), (32, 24))]
    with open(sys.argv[1], "wb") as out:
        out.write(icon_file(images))


if __name__ == "__main__":
    main()
