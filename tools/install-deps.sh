#!/usr/bin/env bash
# Installs the Debian packages a purpose needs, when they are missing.
#   tools/install-deps.sh show   building and playing the show
#   tools/install-deps.sh test   building and running the whole suite
set -euo pipefail

purpose=${1:-show}
packages=(build-essential cmake pkg-config libx11-dev libxext-dev zlib1g-dev)
if [ "$purpose" = test ]; then
  # The suite, the X11 checks under Xvfb, the fuzzers (clang's libFuzzer runtime), and the
  # Windows screen saver: cross-built with mingw-w64, packed into its installer by NSIS and
  # checked under Wine; the real xscreensaver daemon runs the hack in the X11 tests;
  # ImageMagick reads the stills and the viewer's screenshots, Ghostscript renders the
  # exported EPS pages; the show-as-film test paints the aircraft and counts their pixels
  # with the show generator's Python.
  packages+=(libgtest-dev libbenchmark-dev xvfb xauth clang libclang-rt-14-dev
             g++-mingw-w64-x86-64-posix nsis wine wine64 xdotool xscreensaver imagemagick
             ghostscript python3)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "install-deps: need root or sudo to install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
