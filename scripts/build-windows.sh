#!/bin/sh
# Cross-compiles the framework for Windows with MinGW-w64 against the real
# Windows API and writes build-windows/mokumokubako, zushow and hello (each
# folder an executable and its data, ready to copy to a Windows machine).
# Installs what is missing first, as the bootstrap does. With Wine installed
# it also makes the Wine prefix the tests run in (build-windows/wine), once.
#   BUILD=folder (default build-windows), JOBS=n (default: all cores)
set -e
cd "$(dirname "$0")/.."
build="${BUILD:-build-windows}"

packages="g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64 cmake ninja-build python3"
missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  if [ "$(id -u)" = 0 ]; then SUDO=""; elif command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "build-windows: these packages are missing and there is neither root nor sudo:$missing" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  # shellcheck disable=SC2086
  $SUDO apt-get install -y --no-install-recommends $missing
fi

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake"
fi
cmake --build "$build" -j "${JOBS:-$(nproc)}"

# The prefix Wine runs the programs in: made once, without the dialogs that
# would offer to download Mono and Gecko, and with crashes reported on
# stderr rather than in a dialog.
if command -v wine >/dev/null 2>&1 && [ ! -f "$build/wine/system.reg" ]; then
  echo "Making the Wine prefix $build/wine"
  WINEPREFIX="$(cd "$build" && pwd)/wine"
  export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wineboot --init >/dev/null 2>&1 || true
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  wineserver -w
fi
