#!/usr/bin/env python3
"""The side-by-side table: each of our cases against its fastest peer.

usage: side_by_side.py round_1.json round_2.json ...

Each file is one zu_bench run (--benchmark_format=json). A case's value is the
median across the files (a file's own value is the median of its repetitions,
where there are any); the ratio is ours / fastest peer, higher is better, and
the tunnel is set against its floor, and the full-screen filters are listed
with their time per frame.
Peers are measured in the same program on the same pixels: see the sources
named in docs/benchmarks.md for the work each one does.
"""
import json
import re
import statistics
import sys

# (our case, its peers, metric): "{}" stands for the rest of the name (size and
# format), the same on both sides. Metrics: "items" (pixels per second, shown
# in Mpix/s), "fps", or "floor" (time per call in microseconds against the
# floor's: how many times as long).
GROUPS = [
    ("blit_key/{}", ["sdl2_rle.blit_key/{}", "pixman.blit_key/{}", "c_loop.blit_key/{}"], "items"),
    ("sprites_key_80x40x40/{}", ["sdl2_rle.sprites_key_80x40x40/{}",
                                 "pixman.sprites_key_80x40x40/{}",
                                 "c_loop.sprites_key_80x40x40/{}"], "items"),
    ("draw.blit_key/{}", ["sdl2_rle.blit_key/{}", "pixman.blit_key/{}", "c_loop.blit_key/{}"],
     "items"),
    ("draw.sprites_key_80x40x40/{}", ["sdl2_rle.sprites_key_80x40x40/{}",
                                      "pixman.sprites_key_80x40x40/{}",
                                      "c_loop.sprites_key_80x40x40/{}"], "items"),
    ("game_frame/{}", ["sdl2_rle.game_frame/{}", "pixman.game_frame/{}", "c_loop.game_frame/{}"],
     "fps"),
    ("draw.game_frame/{}", ["sdl2_rle.game_frame/{}", "pixman.game_frame/{}",
                            "c_loop.game_frame/{}"], "fps"),
    ("effects.blend_half/{}", ["sdl2.alpha_mod_128/{}", "pixman.over_solid_50/{}",
                               "c_loop.blend_half/{}"], "items"),
    ("effects.blend_alpha_0.5/{}", ["sdl2.alpha_mod_128/{}", "pixman.over_solid_50/{}",
                                    "c_loop.blend_alpha_0.5/{}"], "items"),
    ("effects.blend_alpha_0.3/{}", ["sdl2.alpha_mod_77/{}", "pixman.over_solid_30/{}",
                                    "c_loop.blend_alpha_0.3/{}"], "items"),
    ("effects.cross_fade_12/{}", ["c_loop.cross_fade_12/{}"], "items"),
    ("effects.wave/{}", ["effects.row_blits/{}"], "items"),
    ("effects.add_blend/{}", ["sdl2.blend_add/{}", "pixman.add/{}", "c_loop.add_blend/{}"],
     "items"),
    ("effects.rotate_zoom_30deg_x2/{}", ["sdl2_gfx.rotozoom_blit_30deg_x2/{}",
                                         "pixman.nearest_transform_30deg_x2/{}"], "items"),
    ("fx.box_blur_3x3/ours/{}", ["fx.box_blur_3x3/plain_c/{}", "fx.box_blur_3x3/pixman/{}"],
     "items"),
    ("fx.gray/ours/{}", ["fx.gray/plain_c/{}"], "items"),
    ("fx.brightness/ours/{}", ["fx.brightness/plain_c/{}"], "items"),
    # The tunnel against its floor: the ratio is how many times memcpy's time.
    ("fx.tunnel/ours/{}", ["fx.tunnel/memcpy/{}"], "floor"),
    ("fx.tunnel/ours_sse2/{}", ["fx.tunnel/memcpy/{}"], "floor"),
    # Text (bench/text_figures.py prints these with every peer beside them).
    ("decorated.plain/{}", ["sdl_ttf.solid_wrapped/{}"], "chars"),
    ("decorated.plain_shadow/{}", ["sdl_ttf.solid_wrapped/{}"], "chars"),
    ("decorated.smooth/{}", ["sdl_ttf.blended_wrapped/{}", "sdl_ttf.shaded_wrapped/{}"], "chars"),
    ("DebugLines/{}", ["sdl_ttf.debug_solid/{}", "sdl_ttf.debug_cached_solid/{}",
                       "sdl_ttf.debug_cached_cell/{}"], "lines"),
    ("draw.print_debug_563/{}", ["sdl_ttf.debug_solid/{}", "sdl_ttf.debug_cached_solid/{}",
                                 "sdl_ttf.debug_cached_cell/{}"], "lines"),
]


def load(paths):
    """{name: [per-file value]} for the metrics items, fps, chars, lines and time (us)."""
    out = {}
    for path in paths:
        per = {}
        with open(path) as f:
            doc = json.load(f)
        for b in doc["benchmarks"]:
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                continue
            if b.get("error_occurred"):
                continue
            name = b.get("run_name", b["name"])
            scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b.get("time_unit", "ns")]
            values = {"time": b["real_time"] * scale, "floor": b["real_time"] * scale}
            if "items_per_second" in b:
                values["items"] = b["items_per_second"] * 1e-6
            if "fps" in b:
                values["fps"] = b["fps"]
            for metric, counter in (("chars", "chars_per_s"), ("lines", "lines_per_s")):
                if counter in b:
                    values[metric] = b[counter]
            for metric, v in values.items():
                per.setdefault((name, metric), []).append(v)
        for k, v in per.items():
            out.setdefault(k, []).append(statistics.median(v))
    return out


# Filters are measured against a limit per frame, not a peer.
FILTER = re.compile(r"^fx\.filter_\w+/800$")


def main(paths):
    values = load(paths)
    names = list(dict.fromkeys(n for n, _ in values))
    unit = {"items": "Mpix/s", "fps": "fps", "chars": "characters/s", "lines": "lines/s"}
    print(f"{'case':<44} {'ours':>10} {'fastest peer':<44} {'peer':>10} {'ratio':>6}")
    for ours, peers, metric in GROUPS:
        pattern = re.compile("^" + re.escape(ours).replace(r"\{\}", "(.+)") + "$")
        for name in names:
            m = pattern.match(name)
            if not m or (name, metric) not in values:
                continue
            rest = m.group(1)
            mine = statistics.median(values[(name, metric)])
            found = []
            for p in peers:
                key = (p.replace("{}", rest), metric)
                if key in values:
                    found.append((statistics.median(values[key]), key[0]))
            if not found:
                continue
            if metric == "floor":
                best, who = found[0]
                print(f"{name:<44} {mine:10.1f} {who:<44} {best:10.1f} {mine / best:6.2f}"
                      f"  (us; times the floor, {len(values[(name, metric)])} rounds)")
                continue
            best, who = max(found)
            ratio = mine / best
            print(f"{name:<44} {mine:10.1f} {who:<44} {best:10.1f} {ratio:6.2f}"
                  f"  ({unit[metric]}, {len(values[(name, metric)])} rounds)")
    print()
    print(f"{'full-screen filter, 800 x 600':<44} {'ms':>10}")
    for name in names:
        if FILTER.match(name) and (name, "time") in values:
            print(f"{name:<44} {statistics.median(values[(name, 'time')]) / 1000:10.3f}")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    main(sys.argv[1:])
