#!/bin/sh
# The process rows of docs/benchmarks.md: start-up from the launch to the
# first picture in the window, and resident memory over a minute in a
# window, of the block game and the showcase. zu_process_probe runs each in
# an X server of its own (Xvfb, openbox) and reads the window back.
#   BUILD=folder (default build), CPU=n (the programs' CPU, default 2; the
#   memory runs take it and the next two), RUNS=n start-ups a round
#   (default 10), ROUNDS=n (default 3), SECONDS=n (default 60)
set -e
cd "$(dirname "$0")/.."
build="${BUILD:-build}"
cpu="${CPU:-2}"
probe="$build/bench/zu_process_probe"
game_exe="$build/mokumokubako"
show_exe="$build/showcase/zushow"
game="もくもくばこ（まだ切替が出来てねぇよバカヤロウ）"
show="zushow（フレームワーク見本帳）"
[ -x "$probe" ] || { echo "build $probe first (scripts/build.sh)" >&2; exit 1; }

echo "Start-up, launch to the first picture (median of ${RUNS:-10} launches a round):"
round=1
while [ "$round" -le "${ROUNDS:-3}" ]; do
  printf '  round %s: game %s; showcase %s\n' "$round" \
    "$("$probe" startup "$game_exe" "$game" "${RUNS:-10}" "$cpu" | tail -1 | sed 's/^median of [0-9]*: //')" \
    "$("$probe" startup "$show_exe" "$show" "${RUNS:-10}" "$cpu" | tail -1 | sed 's/^median of [0-9]*: //')"
  round=$((round + 1))
done

echo "Memory over ${SECONDS:-60} s in a window, keys and pointer moves ten times a second:"
out=$(mktemp -d)
"$probe" memory "$game_exe" "$game" "${SECONDS:-60}" "$cpu" > "$out/game" &
"$probe" memory "$show_exe" "$show" "${SECONDS:-60}" $((cpu + 1)) > "$out/show" &
"$probe" memory "$show_exe" "$show" "${SECONDS:-60}" $((cpu + 2)) pages > "$out/pages" &
wait
for f in game show pages; do
  case $f in
    game) echo "  the block game:" ;;
    show) echo "  the showcase on its first page:" ;;
    pages) echo "  the showcase, PageDown every 3 s:" ;;
  esac
  grep -v '^ *[0-9]* s:' "$out/$f" | sed 's/^/    /'
done
rm -rf "$out"
