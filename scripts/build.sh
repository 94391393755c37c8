#!/bin/sh
# Configures (once) and builds into $BUILD (default build) with Ninja.
#   CMAKE_FLAGS=... for the first configuration, JOBS=n (default: all cores)
set -e
cd "$(dirname "$0")/.."
build="${BUILD:-build}"
if [ ! -f "$build/build.ninja" ]; then
  # CMAKE_FLAGS is a list of words, as on a command line.
  # shellcheck disable=SC2086
  cmake -S . -B "$build" -G Ninja $CMAKE_FLAGS
fi
cmake --build "$build" -j "${JOBS:-$(nproc)}"
