#!/bin/sh
# Installs what is missing, builds, and runs every test (ctest, in parallel:
# each test is a process of its own).
#   BUILD=folder (default build), CMAKE_FLAGS=..., JOBS=n (default: all cores)
set -e
cd "$(dirname "$0")"
scripts/bootstrap.sh
scripts/build.sh
ctest --test-dir "${BUILD:-build}" --output-on-failure -j "${JOBS:-$(nproc)}"
