#!/usr/bin/env python3
"""Makes the example's data: bmp/back.bmp (the 800 x 600 picture, run-length coded), bmp/sprite.bmp
(a 48 x 48 sprite on black, which is transparent) and se/beep.wav (a short
sound). Run it from anywhere: python3 examples/hello/make_data.py
"""

import math
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")


def write_bmp(path, width, height, pixel):
    """A 24-bit bottom-up BMP; pixel(x, y) gives (r, g, b)."""
    row_bytes = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        for x in range(width):
            r, g, b = pixel(x, y)
            data += bytes((b, g, r))
        data += bytes(row_bytes - width * 3)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header + info + data)


def write_bmp_rle8(path, width, height, pixel):
    """An 8-bit run-length BMP (small on disk) of a picture of few colours."""
    colours, data = {}, bytearray()
    for y in range(height - 1, -1, -1):
        row = [colours.setdefault(pixel(x, y), len(colours)) for x in range(width)]
        x = 0
        while x < width:
            run = 1
            while x + run < width and run < 255 and row[x + run] == row[x]:
                run += 1
            data += bytes((run, row[x]))
            x += run
        data += b"\x00\x00"  # end of line
    data += b"\x00\x01"  # end of picture
    palette = bytearray(1024)
    for (r, g, b), i in colours.items():
        palette[i * 4:i * 4 + 3] = bytes((b, g, r))
    header = struct.pack("<2sIHHI", b"BM", 1078 + len(data), 0, 0, 1078)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(data), 2835, 2835, 256, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header + info + palette + data)


def back(x, y):
    # Squares of two greens: a lawn the sprite walks on.
    return (60, 150, 70) if (x // 50 + y // 50) % 2 else (80, 170, 90)


def sprite(x, y):
    # A yellow disc with a dark eye; black around it is transparent.
    if math.hypot(x - 23.5, y - 23.5) > 22:
        return (0, 0, 0)
    if math.hypot(x - 30, y - 16) < 5:
        return (40, 40, 40)
    return (250, 220, 60)


def beep():
    rate, n = 22050, 4410
    samples = [int(12000 * math.sin(2 * math.pi * 660 * t / rate) * (1 - t / n)) for t in range(n)]
    data = b"".join(struct.pack("<h", s) for s in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    return (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + struct.pack("<I", 16) + fmt +
            b"data" + struct.pack("<I", len(data)) + data)


write_bmp_rle8(os.path.join(HERE, "bmp", "back.bmp"), 800, 600, back)
write_bmp(os.path.join(HERE, "bmp", "sprite.bmp"), 48, 48, sprite)
os.makedirs(os.path.join(HERE, "se"), exist_ok=True)
with open(os.path.join(HERE, "se", "beep.wav"), "wb") as f:
    f.write(beep())
