#!/usr/bin/env python3
"""Makes the showcase's data: its pictures (data/bmp), its sounds (data/se)
and its sound pack (data/music.pak, one long member that the stream page
plays with a loop point). Black is transparent in every picture, so nothing
meant to be seen is darker than one step of a 16-bit display. Flat pictures
are 8-bit run-length BMPs, which keeps the files small.

Run it from anywhere: python3 showcase/make_data.py
"""

import math
import os
import random
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")


def clamp(v):
    return max(0, min(255, int(round(v))))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def seen(c):
    """A colour that is never the transparent black."""
    return tuple(max(8, clamp(v)) for v in c)


def write_file(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def bmp_headers(width, height, bits, image, palette, compression):
    offset = 54 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(image),
                       2835, 2835, len(palette) // 4, 0)
    return header + info + palette + image


def write_bmp24(path, width, height, pixel):
    """A 24-bit bottom-up BMP; pixel(x, y) gives (r, g, b)."""
    row_bytes = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((clamp(b), clamp(g), clamp(r)))
        data += row + bytes(row_bytes - width * 3)
    write_file(path, bmp_headers(width, height, 24, bytes(data), b"", 0))


def write_bmp_rle8(path, width, height, pixel):
    """An 8-bit run-length BMP of a picture of at most 256 colours."""
    colours = {}
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            c = tuple(clamp(v) for v in pixel(x, y))
            if c not in colours:
                colours[c] = len(colours)
                if len(colours) > 256:
                    raise ValueError(f"{path}: more than 256 colours")
            row.append(colours[c])
        rows.append(row)
    data = bytearray()
    for row in reversed(rows):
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
    write_file(path, bmp_headers(width, height, 8, bytes(data), bytes(palette), 1))


def step(v, n):
    """v in 0..1 in n steps: flat bands that run-length coding keeps small."""
    return min(n - 1, int(max(0.0, v) * n)) / (n - 1)


# --- pictures ----------------------------------------------------------------

def hill(x, base, amp, freq, phase):
    return base + amp * math.sin(x * freq + phase) + amp * 0.4 * math.sin(x * freq * 2.7 + phase)


def day(x, y):
    c = mix((40, 90, 200), (175, 215, 250), step(y / 420.0, 24))
    d = math.hypot(x - 620, y - 130)
    if d < 56:
        return (255, 236, 120)
    if d < 80:
        c = mix(c, (255, 240, 170), 0.5 if d < 68 else 0.25)
    for cx, cy, r in ((150, 110, 40), (195, 95, 48), (240, 112, 36), (420, 200, 30), (455, 188, 38)):
        if math.hypot(x - cx, (y - cy) * 1.4) < r:
            return (245, 248, 255)
    for base, amp, freq, phase, colour in ((360, 40, 0.011, 0.5, (90, 160, 90)),
                                          (420, 30, 0.017, 2.0, (60, 130, 70)),
                                          (480, 20, 0.023, 4.0, (40, 100, 50))):
        if y > hill(x, base, amp, freq, phase):
            c = colour
    if y > 520:
        c = mix((60, 120, 200), (30, 70, 160), step((y - 520) / 80.0, 8))
        if (y // 6 + x // 40) % 7 == 0:
            c = (150, 190, 240)
    return c


def night(x, y):
    c = mix((10, 12, 40), (60, 40, 110), step(y / 460.0, 20))
    random.seed(x * 7919 + y * 104729)
    if y < 380 and random.random() < 0.004:
        return (255, 250, 200)
    d = math.hypot(x - 180, y - 120)
    if d < 44:
        return (240, 240, 215) if math.hypot(x - 195, y - 110) > 38 else c
    if y > hill(x, 400, 60, 0.008, 1.0):
        c = (40, 30, 70)
    if y > hill(x, 470, 25, 0.02, 3.0):
        c = (25, 20, 45)
        # Lit windows in a row of houses.
        if 500 < y < 560 and (x // 12) % 3 == 0 and (y // 10) % 2 == 0 and (x // 60) % 2 == 0:
            c = (255, 210, 100)
    return seen(c)


def photo(x, y):
    """A colourful picture for the effects: a hue wheel in rings over a checker."""
    cx, cy = 160, 120
    d = math.hypot(x - cx, y - cy)
    if d < 110:
        hue = (math.atan2(y - cy, x - cx) / (2 * math.pi)) % 1.0
        r, g, b = hsv(hue, 0.85, 1.0 if int(d / 14) % 2 == 0 else 0.7)
        return seen((r * 255, g * 255, b * 255))
    checker = ((x // 20) + (y // 20)) % 2
    return seen((230, 230, 220) if checker else (70, 80, 110))


def hsv(h, s, v):
    i = int(h * 6) % 6
    f = h * 6 - int(h * 6)
    p, q, t = v * (1 - s), v * (1 - s * f), v * (1 - s * (1 - f))
    return [(v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q)][i]


def sprites(x, y):
    """Four 64 x 64 sprites side by side: a ball, a star, a ring, a heart."""
    k, u, v = x // 64, x % 64 - 31.5, y - 31.5
    r = math.hypot(u, v)
    if k == 0:
        if r > 28:
            return (0, 0, 0)
        light = max(0.0, 1.0 - math.hypot(u + 10, v + 10) / 40.0)
        return seen(mix((150, 20, 30), (255, 230, 230), step(light, 8)))
    if k == 1:
        a = math.atan2(v, u)
        edge = 14 + 14 * (0.5 + 0.5 * math.cos(5 * a + math.pi / 2)) ** 3
        return seen((255, 220, 60) if r < edge - 3 else (200, 140, 20)) if r < edge else (0, 0, 0)
    if k == 2:
        return seen((60, 220, 230) if 16 < r < 28 else (0, 0, 0)) if 16 < r < 28 else (0, 0, 0)
    hx, hy = u / 26.0, -v / 26.0 + 0.2
    inside = (hx * hx + hy * hy - 1) ** 3 - hx * hx * hy ** 3 < 0
    return seen((255, 110, 170)) if inside else (0, 0, 0)


def pattern(x, y):
    """Ten 64 x 48 frames of the tile transition: a diamond that grows to cover the tile."""
    frame, u, v = x // 64, abs(x % 64 - 31.5), abs(y - 23.5)
    return (240, 180, 60) if u + v * 1.33 < (frame + 1) * 6.5 else (0, 0, 0)


def page(x, y):
    """The overlay page: a column of panels with bars for lines, on transparent black."""
    if not 120 <= x < 680:
        return (0, 0, 0)
    section = y // 300
    inside = y % 300
    colour = [(250, 245, 230), (230, 245, 250), (245, 235, 250), (235, 250, 235),
              (250, 240, 225), (240, 240, 250)][section % 6]
    if inside < 12 or x < 128 or x >= 672:
        return (90, 110, 160)
    if 30 <= inside < 62 and 150 <= x < 150 + 60 * (section + 3):
        return (200, 80, 60)  # a heading
    line = (inside - 80) // 22
    if inside >= 80 and (inside - 80) % 22 < 10 and line < 9:
        width = 420 - (line * 37 + section * 53) % 160
        if 150 <= x < 150 + width:
            return (60, 60, 70)
    return colour


def tile(x, y):
    u, v = abs(x - 31.5), abs(y - 23.5)
    if u / 32 + v / 24 < 0.55:
        return (70, 90, 150)
    return (40, 50, 100) if (x // 32 + y // 24) % 2 else (50, 62, 118)


def texture(x, y):
    """The tunnel's wall: bricks in four colours with light joints."""
    row = y // 16
    shift = 16 if row % 2 else 0
    if y % 16 < 2 or (x + shift) % 32 < 2:
        return (200, 200, 190)
    brick = ((x + shift) // 32 + row * 3) % 4
    return [(170, 70, 50), (120, 60, 140), (60, 130, 170), (200, 150, 60)][brick]


def icon(x, y):
    r = math.hypot(x - 15.5, y - 15.5)
    if r > 15:
        return (0, 0, 0)
    hue = (math.atan2(y - 15.5, x - 15.5) / (2 * math.pi)) % 1.0
    red, green, blue = hsv(hue, 0.8, 1.0)
    return seen((red * 255, green * 255, blue * 255))


# --- sounds -----------------------------------------------------------------

def wave_bytes(rate, samples):
    """A mono 16-bit PCM WAVE file of samples in -1..1."""
    data = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)) for s in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    return (b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE" +
            b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data)


def bell(rate):
    n = int(rate * 0.7)
    return [0.4 * math.exp(-t / rate * 6) * (math.sin(2 * math.pi * 880 * t / rate) +
                                             0.5 * math.sin(2 * math.pi * 2320 * t / rate) +
                                             0.25 * math.sin(2 * math.pi * 4150 * t / rate)) / 1.75
            for t in range(n)]


def drum(rate):
    n = int(rate * 0.3)
    random.seed(7)
    out = []
    for t in range(n):
        s = t / rate
        body = math.sin(2 * math.pi * (60 + 120 * math.exp(-s * 30)) * s) * math.exp(-s * 12)
        out.append(0.5 * body + 0.12 * (random.random() * 2 - 1) * math.exp(-s * 40))
    return out


def hum(rate):
    """One second of a chord whose every partial ends its last period at the end: it loops.
    The sounds are quiet enough that a bell, an echo and the chord mix without clipping."""
    n = rate
    return [0.25 * sum(math.sin(2 * math.pi * f * t / rate) / (k + 1)
                       for k, f in enumerate((220, 330, 440, 660)))
            for t in range(n)]


def music(rate):
    """Eight seconds: two bars of introduction, then a tune that loops from second two."""
    notes = [57, 60, 64, 69, 64, 60, 57, 52,        # introduction
             60, 64, 67, 72, 71, 67, 64, 62,        # the loop
             60, 64, 69, 72, 74, 72, 69, 67,
             65, 69, 72, 77, 76, 72, 69, 64]
    beat = 0.25
    out = [0.0] * int(rate * 8)
    for i, note in enumerate(notes):
        f = 440.0 * 2 ** ((note - 69) / 12)
        start = int(i * beat * rate)
        for t in range(int(rate * 0.45)):
            if start + t >= len(out):
                break
            s = t / rate
            env = math.exp(-s * 7) * min(1.0, s * 200)
            out[start + t] += 0.45 * env * (math.sin(2 * math.pi * f * s) +
                                            0.3 * math.sin(4 * math.pi * f * s))
    return out


def pack_member(name, wave):
    """One member of a sound pack: sizes, the upper-case name, the format block and the samples."""
    fmt = wave[20:36] + b"\x00\x00"  # WAVEFORMATEX: the PCM block and cbSize 0
    data_at = wave.index(b"data") + 8
    samples = wave[data_at:]
    return (struct.pack("<I", len(samples)) + name.upper().encode() + b"\x00" +
            struct.pack("<I", len(fmt)) + fmt + samples)


def main():
    bmp = os.path.join(HERE, "bmp")
    write_bmp_rle8(os.path.join(bmp, "day.bmp"), 800, 600, day)
    write_bmp_rle8(os.path.join(bmp, "night.bmp"), 800, 600, night)
    write_bmp24(os.path.join(bmp, "photo.bmp"), 320, 240, photo)
    write_bmp_rle8(os.path.join(bmp, "sprites.bmp"), 256, 64, sprites)
    write_bmp_rle8(os.path.join(bmp, "pattern.bmp"), 640, 48, pattern)
    write_bmp_rle8(os.path.join(bmp, "page.bmp"), 800, 1800, page)
    write_bmp_rle8(os.path.join(bmp, "tile.bmp"), 64, 48, tile)
    write_bmp_rle8(os.path.join(bmp, "texture.bmp"), 256, 256, texture)
    write_bmp24(os.path.join(HERE, "icon.bmp"), 32, 32, icon)

    se = os.path.join(HERE, "se")
    rate = 22050
    write_file(os.path.join(se, "bell.wav"), wave_bytes(rate, bell(rate)))
    write_file(os.path.join(se, "drum.wav"), wave_bytes(rate, drum(rate)))
    write_file(os.path.join(se, "hum.wav"), wave_bytes(rate, hum(rate)))
    write_file(os.path.join(HERE, "music.pak"),
               pack_member("music.wav", wave_bytes(11025, music(11025))))


if __name__ == "__main__":
    main()
