#!/usr/bin/env python3
"""Captures every page of the showcase on the Linux build and on the Windows
build under Wine, with the fixed clock, and compares them at 16 bits.

    scripts/compare-windows.py [--linux build] [--windows build-windows]
                               [--frame 30] [--out build-windows/compare]

Both builds run `zushow --capture N` with ZU_FIXED_CLOCK set: every page in
turn, its picture saved at its frame N. The Linux build runs on SDL's
offscreen driver, the Windows build under Wine in an X server of its own at
16 bits, twice: in an English locale (C.UTF-8, which Wine takes for English
with code page 1252) and in a Japanese one (ja_JP.UTF-8, code page 932).

A page must be the same on both builds pixel for pixel, outside its text
bands (our glyphs come from FreeType, Wine's from its own GDI) and outside
the differences of Wine's own that docs/windows.md describes. The English
and the Japanese run must be the same everywhere, text included: the texts
do not depend on the system's code page.

Prints a line per page and writes it to OUT/report.txt; the pictures stay in
OUT/linux, OUT/windows-en and OUT/windows-ja. Exits 0 when every page passes,
1 when one does not, 77 when a build or Wine is missing.
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys

PAGES = [
    "transitions", "wipes", "overlay", "blits", "fills", "shapes", "text", "decorated-text",
    "blend", "crossfade", "add-sub", "rotate", "raster", "colour", "flip-smear-ripple",
    "light-rays", "tunnel", "filters-rise-blur", "filters-zoom-mosaic-noise", "sounds", "sweeps",
    "stream", "midi", "joystick", "utilities"]

# Rows (top, bottom exclusive) that hold text: the caption and the live
# parameters, and the key help, on every page; then each page's own labels.
COMMON_TEXT = [(16, 66), (584, 600)]
PAGE_TEXT = {
    4: [(326, 348)],
    6: [(488, 505)],
    7: [(89, 353)],
    8: [(92, 188), (240, 344), (425, 484)],
    10: [(566, 580)],
    13: [(304, 321)],
    17: [(16, 40)],
    18: [(316, 333), (566, 583)],
    19: [(316, 333)],
    20: [(88, 206), (318, 436)],
    21: [(158, 175), (448, 465)],
    22: [(116, 133), (216, 233), (298, 315)],
    23: [(118, 135), (148, 165)],
    24: [(108, 125), (279, 294), (319, 359), (388, 405), (428, 445), (468, 485), (508, 525)],
    25: [(109, 135), (163, 189), (216, 242), (271, 297), (325, 351), (379, 405), (433, 459), (487, 513)],
}
# Rectangles (left, top, right, bottom exclusive) that follow the sound device
# rather than the fixed clock (which copies play, where the stream has read
# to and where it plays) or change from run to run (the time, the free
# memory, the count of visits): left out of every comparison.
LIVE_VALUES = {
    20: [(340, 90, 500, 560)],
    22: [(0, 134, 800, 170), (0, 234, 800, 270)],
    25: [(0, 163, 800, 189), (0, 271, 800, 297), (0, 433, 800, 459)],
}
# Rectangles (left, top, right, bottom exclusive) where Wine draws otherwise
# than our platform layer; docs/windows.md shows each with its probe.
WINE_DIFFERENCES = {
    4: [("stretched blits (Wine samples each pixel's left and top edge)", (356, 232, 628, 544))],
    6: [("pens wider than one pixel", (50, 94, 786, 332))],
}


def load_bmp(path):
    """The pixels of a 24-bit BMP as rows of bytes (top row first)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        raise ValueError(f"{path}: not a BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    if bits != 24:
        raise ValueError(f"{path}: {bits} bits per pixel, not 24")
    stride = (width * 3 + 3) & ~3
    rows = [data[offset + (height - 1 - y) * stride:offset + (height - 1 - y) * stride + width * 3]
            for y in range(abs(height))]
    return width, abs(height), rows


def differing(a, b, bands=(), boxes=()):
    """The pixels where two pictures differ outside the row bands and the
    boxes: their count and bounding box."""
    width, height, rows_a = a
    _, _, rows_b = b
    count, box = 0, None
    for y in range(height):
        if any(top <= y < bottom for top, bottom in bands) or rows_a[y] == rows_b[y]:
            continue
        ra, rb = rows_a[y], rows_b[y]
        for x in range(width):
            if ra[3 * x:3 * x + 3] == rb[3 * x:3 * x + 3]:
                continue
            if any(l <= x < r and t <= y < btm for l, t, r, btm in boxes):
                continue
            count += 1
            box = (x, y, x + 1, y + 1) if box is None else (
                min(box[0], x), min(box[1], y), max(box[2], x + 1), max(box[3], y + 1))
    return count, box


def start_xvfb():
    """An X server of our own at 16 bits; its process and display name."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0", "1024x768x16"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as r:
        while not number.endswith(b"\n"):
            c = r.read(1)
            if not c:
                break
            number += c
    if not number.strip():
        server.kill()
        raise RuntimeError("Xvfb did not start")
    return server, ":" + number.decode().strip()


def capture(command, cwd, env, folder, into, timeout):
    """Runs one capture run and moves its pictures into `into`."""
    for old in os.listdir(folder):
        if old.startswith("capture-") and old.endswith(".bmp"):
            os.remove(os.path.join(folder, old))
    run = subprocess.run(command, cwd=cwd, env=env, timeout=timeout, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT)
    output = run.stdout.decode("utf-8", "replace")
    if run.returncode != 0:
        raise RuntimeError(f"{' '.join(command)} ended with {run.returncode}:\n{output}")
    os.makedirs(into, exist_ok=True)
    for page in range(1, len(PAGES) + 1):
        name = f"capture-{page:02d}.bmp"
        if not os.path.exists(os.path.join(folder, name)):
            raise RuntimeError(f"{' '.join(command)} saved no {name}:\n{output}")
        shutil.move(os.path.join(folder, name), os.path.join(into, name))
    return output


def wine_environment(windows, display, home, lang):
    env = dict(os.environ)
    env.update(WINEPREFIX=os.path.join(windows, "wine"), WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
               DISPLAY=display, HOME=home, LANG=lang, LC_ALL=lang, ZU_FIXED_CLOCK="1")
    return env


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--linux", default=os.path.join(top, "build"), help="the Linux build folder")
    parser.add_argument("--windows", default=os.path.join(top, "build-windows"), help="the Windows build folder")
    parser.add_argument("--frame", type=int, default=30, help="the frame of each page that is captured")
    parser.add_argument("--out", help="where the pictures and the report go (default: WINDOWS/compare)")
    args = parser.parse_args()
    linux_exe = os.path.join(os.path.abspath(args.linux), "showcase", "zushow")
    windows = os.path.abspath(args.windows)
    windows_exe = os.path.join(windows, "zushow", "zushow.exe")
    out = os.path.abspath(args.out or os.path.join(windows, "compare"))
    for need, what in ((linux_exe, "the Linux build"), (windows_exe, "the Windows build")):
        if not os.path.exists(need):
            print(f"compare-windows: {need} is missing: build {what} first", file=sys.stderr)
            return 77
    for tool in ("wine", "Xvfb"):
        if not shutil.which(tool):
            print(f"compare-windows: {tool} is not installed (scripts/bootstrap.sh installs it)", file=sys.stderr)
            return 77

    shutil.rmtree(out, ignore_errors=True)
    home = os.path.join(out, "home")
    os.makedirs(os.path.join(home, "config"), exist_ok=True)
    os.makedirs(os.path.join(home, "run"), mode=0o700, exist_ok=True)
    # Wine's sound goes to ALSA's null device, without a sound card.
    with open(os.path.join(home, ".asoundrc"), "w") as f:
        f.write("pcm.!default { type null }\nctl.!default { type null }\n")
    frame = str(args.frame)

    env = dict(os.environ)
    env.update(ZU_FIXED_CLOCK="1", SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
               XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_RUNTIME_DIR=os.path.join(home, "run"))
    capture([linux_exe, "--capture", frame], os.path.dirname(linux_exe), env, os.path.dirname(linux_exe),
            os.path.join(out, "linux"), 120)
    server, display = start_xvfb()
    try:
        for lang, name in (("C.UTF-8", "windows-en"), ("ja_JP.UTF-8", "windows-ja")):
            capture(["wine", windows_exe, "--capture", frame], os.path.dirname(windows_exe),
                    wine_environment(windows, display, home, lang), os.path.dirname(windows_exe),
                    os.path.join(out, name), 180)
    finally:
        server.terminate()
        server.wait()

    lines, failed = [], 0
    for page, name in enumerate(PAGES, 1):
        picture = f"capture-{page:02d}.bmp"
        linux = load_bmp(os.path.join(out, "linux", picture))
        english = load_bmp(os.path.join(out, "windows-en", picture))
        japanese = load_bmp(os.path.join(out, "windows-ja", picture))
        live = LIVE_VALUES.get(page, [])
        bands = COMMON_TEXT + PAGE_TEXT.get(page, [])
        known = WINE_DIFFERENCES.get(page, [])
        everywhere, _ = differing(linux, english, (), live)
        outside, box = differing(linux, english, bands, live + [b for _, b in known])
        if differing(english, japanese, (), live)[0]:
            verdict, failed = "FAILS: the English and the Japanese locale draw it otherwise", failed + 1
        elif outside:
            verdict, failed = f"FAILS: {outside} pixels differ within {box}", failed + 1
        elif everywhere == 0:
            verdict = "identical"
        elif differing(linux, english, bands, live)[0] == 0:
            verdict = "identical outside its text bands"
        else:
            verdict = "identical outside its text bands and " + "; ".join(why for why, _ in known)
        lines.append(f"{page:2d} {name:26s} {verdict}")
    lines.append(f"{len(PAGES) - failed} passed, {failed} failed")
    report = "\n".join(lines) + "\n"
    with open(os.path.join(out, "report.txt"), "w") as f:
        f.write(report)
    print(report, end="")
    return 1 if failed else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (RuntimeError, ValueError, subprocess.TimeoutExpired) as e:
        print(f"compare-windows: {e}", file=sys.stderr)
        sys.exit(1)
