#!/bin/sh
# Takes the pictures of the docs: builds, then runs the block game and the
# showcase each in a virtual X server of its own (Xvfb), visits every page of
# the showcase and saves one PNG per page into docs/pictures/.
#   BUILD=folder (default build), JOBS=n
set -e
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
scripts/build.sh
build="${BUILD:-build}"
out=docs/pictures
mkdir -p "$out"
"$build/showcase/zushow_pictures" "$build/mokumokubako" \
  "もくもくばこ（まだ切替が出来てねぇよバカヤロウ）" "$out" game
"$build/showcase/zushow_pictures" "$build/showcase/zushow" \
  "zushow（フレームワーク見本帳）" "$out" zushow all
