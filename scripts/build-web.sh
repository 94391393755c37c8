#!/bin/sh
# Builds the web pages into build-web/ with Debian's Emscripten: the block
# game (mokumokubako.html) and the showcase (zushow.html), their data
# preloaded, the fonts and the MIDI synthesiser with its SoundFont beside
# them, each with its licence. scripts/serve-web.sh serves them.
#   BUILD_WEB=folder (default build-web), JOBS=n (default: all cores)
set -e
cd "$(dirname "$0")/.."
scripts/bootstrap.sh web
build="${BUILD_WEB:-build-web}"
mkdir -p "$build/npm"
# The npm packages at their pinned versions, inside the build folder.
for f in package.json package-lock.json; do
  cmp -s "platform/host/web/$f" "$build/npm/$f" || cp "platform/host/web/$f" "$build/npm/$f"
done
if [ ! -d "$build/npm/node_modules/js-synthesizer" ] ||
   [ "$build/npm/package-lock.json" -nt "$build/npm/node_modules/.package-lock.json" ]; then
  (cd "$build/npm" && npm ci --no-audit --no-fund --loglevel=error)
fi
# Debian's Emscripten finds its JavaScript tools (acorn) under /usr/share/nodejs.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
if [ ! -f "$build/build.ninja" ]; then
  emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZU_WEB_NODE_MODULES="$PWD/$build/npm/node_modules"
fi
cmake --build "$build" -j "${JOBS:-$(nproc)}"
echo "Built $build: scripts/serve-web.sh serves it at http://localhost:8025/"
