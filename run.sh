#!/bin/sh
# Installs what is missing, builds, and starts the game. Needs nothing but a
# POSIX shell: the bootstrap brings make, CMake, the compiler and the rest.
#   BUILD=folder (default build), CMAKE_FLAGS=..., JOBS=n (default: all cores)
set -e
cd "$(dirname "$0")"
scripts/bootstrap.sh
scripts/build.sh
exec "${BUILD:-build}/mokumokubako" "$@"
