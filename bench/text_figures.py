#!/usr/bin/env python3
"""The text rows of docs/benchmarks.md: our decorated text and debug lines
beside every one of their SDL_ttf peers, which run in the same zu_bench
program, from the rounds of bench/side_by_side.sh:

  OUT=text bench/side_by_side.sh 2 "$(bench/text_figures.py --filter)"
  bench/text_figures.py text/*.json

A figure is the median over the rounds of the processor time per call; a ratio
is the peer's time over ours: above 1, ours is faster.
"""
import json
import statistics
import sys

FILTER = r"^(decorated\.|sdl_ttf\.|DebugLines/|draw\.print_debug_563/)"

# (what, our case, peer case, what the peer does)
DECORATED = [
    ("plain, monochrome", "decorated.plain", "sdl_ttf.solid_wrapped",
     "TTF_RenderUTF8_Solid_Wrapped, monochrome"),
    ("plain with a shadow (two glyphs drawn each)", "decorated.plain_shadow", "sdl_ttf.solid_wrapped",
     "TTF_RenderUTF8_Solid_Wrapped, monochrome, no shadow"),
    ("smooth, anti-aliased", "decorated.smooth", "sdl_ttf.blended_wrapped",
     "TTF_RenderUTF8_Blended_Wrapped, anti-aliased, blended"),
    ("smooth, anti-aliased", "decorated.smooth", "sdl_ttf.shaded_wrapped",
     "TTF_RenderUTF8_Shaded_Wrapped, anti-aliased, opaque"),
]
DEBUG = [
    ("DebugLines", "the font engine alone (font made and deleted per line)"),
    ("draw.print_debug_563", "zuFont::PrintDebug, bracket and printf included"),
]
DEBUG_PEERS = [
    ("sdl_ttf.debug_solid", "each line rendered anew (solid) over a filled cell"),
    ("sdl_ttf.debug_cached_solid", "solid surfaces rendered beforehand, keyed over a filled cell"),
    ("sdl_ttf.debug_cached_cell", "finished opaque cells rendered beforehand, one blit a line"),
]


def load(paths):
    """{case name: median cpu time in ns over the files} and {case: its counters}"""
    times, counters = {}, {}
    for path in paths:
        with open(path) as f:
            doc = json.load(f)
        for b in doc["benchmarks"]:
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                continue
            name = b.get("run_name", b["name"])
            if b.get("error_occurred"):
                sys.exit(f"{name}: {b.get('error_message')}")
            scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
            times.setdefault(name, []).append(b["cpu_time"] * scale)
            counters[name] = b
    return {k: statistics.median(v) for k, v in times.items()}, counters


def us(ns):
    return f"{ns / 1e3:,.1f} µs".replace(",", " ")


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "--filter":
        print(FILTER)
        return
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    t, c = load(sys.argv[1:])

    print("| Ours | Characters | Lines | Ours | Peer | Peer's work | Peer / ours |")
    print("|---|---:|---:|---:|---:|---|---:|")
    for what, ours, peer, work in DECORATED:
        for n in (100, 200, 400):
            o, p = f"{ours}/{n}", f"{peer}/{n}"
            if o not in t or p not in t:
                continue
            lines = f"{c[o].get('lines', 0):.0f} / {c[p].get('lines', 0):.0f}"
            print(f"| {what} | {n} | {lines} | {us(t[o])} | {us(t[p])} | {work} | {t[p] / t[o]:.2f} |")
    print()
    print("| Ours | Format | Ours (lines/s) | Peer | Peer (lines/s) | Ours / peer |")
    print("|---|---|---:|---|---:|---:|")
    for ours, ours_work in DEBUG:
        for fmt in ("rgb565", "xrgb8888"):
            o = f"{ours}/{fmt}"
            if o not in t:
                continue
            for peer, work in DEBUG_PEERS:
                p = f"{peer}/{fmt}"
                if p not in t:
                    continue
                rate = lambda ns: 563e9 / ns
                print(f"| {ours_work} | {fmt} | {rate(t[o]) / 1e6:.2f} M | {work} | "
                      f"{rate(t[p]) / 1e6:.2f} M | {t[p] / t[o]:.2f} |")


if __name__ == "__main__":
    main()
