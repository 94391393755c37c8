#!/bin/sh
# Installs the Debian packages that building, running and testing need, when
# they are missing. Runs apt-get as root, or through sudo.
# The General MIDI SoundFont is TimGM6mb (6 MB): it loads in a few tens of
# milliseconds and takes about 14 MB, where the larger Fluid R3 set (148 MB)
# takes several hundred milliseconds and about 157 MB for a fuller sound.
set -e

packages="
  g++ cmake ninja-build pkg-config make
  libsdl2-dev libfreetype-dev libfontconfig-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core xfonts-base
  libx11-dev libxfixes-dev xvfb openbox
  libfluidsynth-dev timgm6mb-soundfont
  libsdl2-mixer-dev libsdl2-gfx-dev libpixman-1-dev libsdl2-ttf-dev
  zlib1g-dev
  clang libclang-rt-14-dev python3
  doxygen
  g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64 wine wine64 python3
"
# The web build and its browser tests (scripts/build-web.sh web): npm only
# where node came without it.
if [ "${1:-}" = web ]; then
  packages="$packages emscripten nodejs chromium"
  command -v npm >/dev/null 2>&1 || packages="$packages npm"
fi

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" = 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1; then
  SUDO="sudo"
else
  echo "bootstrap: these packages are missing and there is neither root nor sudo:$missing" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends $missing
