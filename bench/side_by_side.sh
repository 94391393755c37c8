#!/bin/sh
# Our pixel cases and their peers side by side: three rounds pinned to one
# CPU, ours and the peers in processes of their own that alternate (ours
# first in the odd rounds, the peers first in the even ones), then the table
# of medians (bench/side_by_side.py).
#   bench/side_by_side.sh [CPU] [FILTER]
# CPU defaults to the last one; FILTER (a regular expression on the case
# names, ours and the peers') to every pixel, effect and filter case. ROUNDS=n changes the count,
# BUILD=folder the build (default build), OUT=folder keeps the JSON files.
set -e
cd "$(dirname "$0")/.."
cpu="${1:-$(($(nproc) - 1))}"
filter="${2:-^(draw|sdl2_rle|pixman|c_loop)?\.?(blit_key|sprites_key_80x40x40|game_frame)/|^(effects|sdl2|sdl2_gfx|pixman|c_loop)\.|^memcpy/[0-9s]|^fx\.}"
peers='^(sdl2|sdl2_rle|sdl2_gfx|pixman|c_loop|sdl_ttf)\.|^memcpy/|/(plain_c|pixman|memcpy|table_copy)/'
bin="${BUILD:-build}/bench/zu_bench"
out="${OUT:-$(mktemp -d)}"
mkdir -p "$out"
[ -x "$bin" ] || { echo "build $bin first (scripts/build.sh)" >&2; exit 1; }

run() {  # run NAME FILTER
  taskset -c "$cpu" "$bin" --benchmark_filter="$2" --benchmark_min_time=0.2 \
    --benchmark_format=json --benchmark_out_format=json \
    --benchmark_out="$out/$1.json" > /dev/null 2>> "$out/stderr.log"
}

# Our cases are the filter's matches that no peer's pattern matches.
names=$("$bin" --benchmark_list_tests=true --benchmark_filter="$filter")
ours_list=$(printf '%s\n' "$names" | grep -Ev "$peers" | sed 's/[.+]/\\&/g' | paste -sd'|' -)
peer_list=$(printf '%s\n' "$names" | grep -E "$peers" | sed 's/[.+]/\\&/g' | paste -sd'|' -)
rounds="${ROUNDS:-3}"
i=1
files=""
while [ "$i" -le "$rounds" ]; do
  echo "round $i of $rounds on CPU $cpu" >&2
  if [ $((i % 2)) -eq 1 ]; then
    run "ours_$i" "^($ours_list)\$"; run "peers_$i" "^($peer_list)\$"
  else
    run "peers_$i" "^($peer_list)\$"; run "ours_$i" "^($ours_list)\$"
  fi
  files="$files $out/ours_$i.json $out/peers_$i.json"
  i=$((i + 1))
done
echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), CPU $cpu," \
  "load $(cut -d' ' -f1-3 /proc/loadavg); JSON in $out"
# shellcheck disable=SC2086
python3 bench/side_by_side.py $files
