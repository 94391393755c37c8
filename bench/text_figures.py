#!/usr/bin/env python3
"""The text rows of docs/benchmarks.md: our decorated text and debug lines
beside their SDL_ttf peers, which run in the same zu_bench program.

usage: bench/text_figures.py [--build build] [--cpu 2] [--rounds 3]

Each round is a fresh zu_bench process pinned to one CPU (taskset) that runs
ours and the peers one after the other, three repetitions each; a row's
figure is the median over the rounds of each round's median processor time.
Ratios are the peer's time over ours: above 1, ours is faster.
"""
import argparse
import json
import statistics
import subprocess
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


def run(build, cpu, rounds):
    """{case name: [per-round median cpu time in ns]} and {case: counters}"""
    times, counters = {}, {}
    for r in range(rounds):
        out = subprocess.run(
            ["taskset", "-c", str(cpu), f"{build}/bench/zu_bench", f"--benchmark_filter={FILTER}",
             "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true",
             "--benchmark_format=json"],
            check=True, capture_output=True, text=True).stdout
        for b in json.loads(out)["benchmarks"]:
            if b.get("aggregate_name") != "median":
                continue
            if "error_occurred" in b:
                sys.exit(f"{b['run_name']}: {b.get('error_message')}")
            scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
            times.setdefault(b["run_name"], []).append(b["cpu_time"] * scale)
            counters[b["run_name"]] = b
        print(f"round {r + 1} of {rounds} done", file=sys.stderr)
    return {k: statistics.median(v) for k, v in times.items()}, counters


def us(ns):
    return f"{ns / 1e3:,.1f} µs".replace(",", " ")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--cpu", type=int, default=2)
    ap.add_argument("--rounds", type=int, default=3)
    a = ap.parse_args()
    t, c = run(a.build, a.cpu, a.rounds)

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
