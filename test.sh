#!/bin/sh
# Installs what is missing, builds, and runs every test (ctest, in parallel:
# each test is a process of its own), the Windows build's under Wine among them.
#   BUILD=folder (default build), CMAKE_FLAGS=..., JOBS=n (default: all cores)
set -e
cd "$(dirname "$0")"
scripts/bootstrap.sh
scripts/build.sh
# With Wine there, the Windows build too: the Wine tests run it.
if command -v wine >/dev/null 2>&1; then scripts/build-windows.sh; fi
ctest --test-dir "${BUILD:-build}" --output-on-failure -j "${JOBS:-$(nproc)}"
