#!/usr/bin/env python3
"""Ratios of our benchmark against the external peer baseline's programs.

(bench/side_by_side.sh compares with the peers measured inside zu_bench.)

usage: compare.py --ours zu_1.json ... --peer peer_1.json ... [--text text_1.json ...]

--ours: zu_bench --benchmark_format=json output (with or without repetitions);
--peer: peer_bench --json-out files; --text: peer_text --json-out files.
Each side's value is the median across its files (a file's own value being the
median of its repetitions); the ratio is ours / peer.
"""
import argparse
import json
import statistics

# (our benchmark, its metric, peer case name, peer library)
ROWS = [
    ("fill", "items", "fill", "sdl2"),
    ("fill", "items", "memset", "libc"),
    ("draw.clear_screen", "items", "memset", "libc"),
    ("blit_opaque", "items", "blit_opaque", "sdl2"),
    ("blit_opaque", "items", "memcpy", "libc"),
    ("draw.blit_opaque", "items", "memcpy", "libc"),
    ("blit_key/800x600", "items", "blit_key_full", "sdl2-rle"),
    ("draw.blit_key/800x600", "items", "blit_key_full", "sdl2-rle"),
    ("sprites_key_80x40x40", "items", "sprites_key_80x40x40", "sdl2-rle"),
    ("draw.sprites_key_80x40x40", "items", "sprites_key_80x40x40", "sdl2-rle"),
    ("game_frame", "fps", "game_frame", "sdl2-rle"),
    ("blit_scaled_200x150_to_800x600", "items", "blit_scaled_200x150_to_800x600", "pixman"),
    ("convert_to_xrgb8888", "items", "convert_to_xrgb8888", "pixman"),
    ("draw.print_debug_563", "lines_per_s", "text_solid", "sdl2_ttf"),
    ("DebugLines", "lines_per_s", "text_solid", "sdl2_ttf"),
    ("draw.block_scene_frame", "fps", "game_frame_text", "sdl2-rle+ttf"),
]


def ours_values(paths):
    """{(name, format, metric): [per-file value]}"""
    out = {}
    for path in paths:
        per = {}
        for b in json.load(open(path))["benchmarks"]:
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                continue
            name = b["run_name"] if "run_name" in b else b["name"]
            case, _, fmt = name.rpartition("/")
            if fmt not in ("rgb565", "xrgb8888"):
                continue  # variants such as /no_runs
            for metric, field in (("items", "items_per_second"), ("fps", "fps"),
                                  ("lines_per_s", "lines_per_s")):
                if field in b:
                    scale = 1e-6 if metric == "items" else 1.0
                    per.setdefault((case, fmt, metric), []).append(b[field] * scale)
        for k, v in per.items():
            out.setdefault(k, []).append(statistics.median(v))
    return out


def peer_values(paths):
    """{(name, format, library): [per-file value]}"""
    out = {}
    for path in paths:
        for r in json.load(open(path))["results"]:
            out.setdefault((r["name"], r["format"], r["library"]), []).append(r[r["metric"]])
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--ours", nargs="+", required=True)
    ap.add_argument("--peer", nargs="*", default=[])
    ap.add_argument("--text", nargs="*", default=[])
    a = ap.parse_args()
    ours = ours_values(a.ours)
    peer = peer_values(a.peer + a.text)
    print(f"{'ours':<32} {'format':<9} {'peer':<34} {'ours':>10} {'peer':>10} {'ratio':>6}")
    for ours_name, metric, peer_name, lib in ROWS:
        for fmt in ("rgb565", "xrgb8888"):
            o = ours.get((ours_name, fmt, metric))
            p = peer.get((peer_name, fmt, lib))
            if not o or not p:
                continue
            om, pm = statistics.median(o), statistics.median(p)
            unit = {"items": "Mpix/s"}.get(metric, metric)
            print(f"{ours_name:<32} {fmt:<9} {peer_name + ' ' + lib:<34} "
                  f"{om:10.1f} {pm:10.1f} {om / pm:6.2f}  ({unit}, {len(o)}/{len(p)} runs)")


if __name__ == "__main__":
    main()
