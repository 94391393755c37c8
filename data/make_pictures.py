#!/usr/bin/env python3
"""Draws the game's pictures: bmp/back.bmp (the 800 x 600 background),
bmp/block.bmp (three 40 x 40 block sprites side by side) and icon/main.bmp
(the window icon). Black is transparent in the game's pictures, so nothing
meant to be seen is drawn darker than one step of a 16-bit display.

Run it from anywhere: python3 data/make_pictures.py
"""

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write_bmp(path, width, height, pixel):
    """Writes a 24-bit bottom-up BMP; pixel(x, y) gives (r, g, b)."""
    row_bytes = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((clamp(b), clamp(g), clamp(r)))
        row += bytes(row_bytes - width * 3)
        data += row
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header + info + data)


def clamp(v):
    return max(0, min(255, int(round(v))))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def smoothstep(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


# --- background -------------------------------------------------------------

CLOUDS = [  # centre x, centre y, radius of each puff
    [(90, 120, 34), (130, 105, 42), (175, 122, 32), (120, 135, 30)],
    [(640, 80, 30), (680, 64, 40), (725, 82, 30), (690, 95, 28)],
    [(610, 300, 26), (645, 288, 34), (682, 302, 24)],
    [(70, 420, 28), (108, 404, 36), (146, 420, 26)],
    [(700, 470, 32), (740, 452, 42), (782, 472, 30)],
    [(380, 40, 22), (410, 30, 28), (440, 42, 20)],
]

FIELD_LEFT, FIELD_RIGHT = 240, 560  # where the blocks fall (x = 240 .. 520, 40 wide)


def cloud_alpha(x, y):
    best = 0.0
    for cloud in CLOUDS:
        for cx, cy, r in cloud:
            d = math.hypot(x - cx, (y - cy) * 1.25)
            best = max(best, 1.0 - smoothstep(r - 6, r + 2, d))
    return best


def background(x, y):
    t = y / 599.0
    sky = mix((40, 70, 150), (250, 190, 160), t ** 1.4)
    # A soft sun low on the right.
    sun = max(0.0, 1.0 - math.hypot(x - 700, y - 560) / 260.0) ** 2
    sky = mix(sky, (255, 236, 200), sun * 0.6)
    a = cloud_alpha(x, y)
    if a > 0:
        shade = 0.85 + 0.15 * (1 - (y % 600) / 600.0)
        sky = mix(sky, (255 * shade, 250 * shade, 255 * shade), a * 0.9)
    if FIELD_LEFT <= x < FIELD_RIGHT:
        # The well: a darker, glassy column with a faint grid of 40-pixel cells.
        sky = mix(sky, (20, 30, 70), 0.55)
        if (x - FIELD_LEFT) % 40 == 0 or y % 40 == 0:
            sky = mix(sky, (120, 150, 220), 0.35)
    if x in (FIELD_LEFT - 2, FIELD_LEFT - 1, FIELD_RIGHT, FIELD_RIGHT + 1):
        sky = (200, 220, 255)
    # The floor the blocks rest on.
    if y >= 596:
        sky = (200, 220, 255)
    return sky


# --- blocks -----------------------------------------------------------------

BLOCK_COLOURS = [(255, 140, 170), (120, 220, 170), (255, 210, 90)]


def rounded_box_distance(x, y, size, radius):
    """Signed distance from the edge of a rounded square (negative inside)."""
    c = (size - 1) / 2.0
    qx = abs(x - c) - (c - radius)
    qy = abs(y - c) - (c - radius)
    outside = math.hypot(max(qx, 0), max(qy, 0))
    inside = min(max(qx, qy), 0)
    return outside + inside - radius


def block_pixel(x, y, colour, size=40):
    d = rounded_box_distance(x, y, size, 9.0)
    if d > 0:
        return (0, 0, 0)  # transparent
    # Light from the top left; a bright rim; a puffy cloud mark in the middle.
    light = 1.0 - (x + y) / (2.0 * size)
    body = mix(tuple(v * 0.62 for v in colour), colour, 0.35 + 0.65 * light)
    if d > -2.5:
        body = mix(body, (255, 255, 255), 0.55)
    elif d > -4.5:
        body = mix(body, tuple(v * 0.5 for v in colour), 0.4)
    puff = 0.0
    for cx, cy, r in ((15, 22, 6.5), (21, 17, 7.5), (27, 22, 6.0), (21, 24, 6.0)):
        s = size / 40.0
        puff = max(puff, 1.0 - smoothstep(r * s - 1.0, r * s + 0.6, math.hypot(x - cx * s, y - cy * s)))
    body = mix(body, (255, 255, 255), puff * 0.85)
    # Never the key: keep every channel of a seen pixel at one 16-bit step at least.
    return tuple(max(8, v) for v in body)


def blocks(x, y):
    return block_pixel(x % 40, y, BLOCK_COLOURS[x // 40])


def icon(x, y):
    return block_pixel(x, y, BLOCK_COLOURS[0], size=32)


def main():
    write_bmp(os.path.join(HERE, "bmp", "back.bmp"), 800, 600, background)
    write_bmp(os.path.join(HERE, "bmp", "block.bmp"), 120, 40, blocks)
    write_bmp(os.path.join(HERE, "icon", "main.bmp"), 32, 32, icon)


if __name__ == "__main__":
    main()
