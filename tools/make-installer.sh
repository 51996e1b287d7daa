#!/usr/bin/env bash
# Builds the Windows installer of Contrail: contrail.scr and contrail-view.exe cross-built
# with mingw-w64 in build-win32/ (as the Wine tests build them), stripped copies of both,
# then the installer from dist/windows/contrail.nsi with NSIS.
#   tools/make-installer.sh        gives build-win32/contrail-setup.exe
set -euo pipefail
cd "$(dirname "$0")/.."
build="build-win32"
# Where the mingw-w64 build puts the programs, and the icon the installer shows.
scr="$build/src/contrail.scr"
viewer="$build/src/contrail-view.exe"
icon="src/programs/contrail.ico"

for tool in makensis x86_64-w64-mingw32-strip; do
  command -v "$tool" >/dev/null || {
    echo "make-installer: $tool is missing: tools/install-deps.sh test installs it" >&2
    exit 1
  }
done
version=$(sed -n 's/^project(contrail VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "make-installer: no project version in CMakeLists.txt" >&2; exit 1; }

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target contrail contrail-view

stage="$build/installer"
rm -rf "$stage"
mkdir -p "$stage"
# Each stripped copy keeps its build's time, in its header (strip would write the time of
# day) and as its file's date (which the installer stores), so that the same build gives
# the same installer byte for byte.
for program in "$scr" "$viewer"; do
  SOURCE_DATE_EPOCH=$(stat -c %Y "$program") \
    x86_64-w64-mingw32-strip -o "$stage/${program##*/}" "$program"
  touch -r "$program" "$stage/${program##*/}"
done
# The installer copies the show's files one by one, so that the uninstaller removes those
# and nothing else from the system directory: their names go into show.nsh.
{
  echo "; The show's files, from data/ (written by tools/make-installer.sh)."
  echo "!macro ForEachShowFile MACRO"
  for file in data/*; do
    name=${file#data/}
    if [ ! -f "$file" ] || [[ ! $name =~ ^[A-Za-z0-9._-]+$ ]]; then
      echo "make-installer: $file: the show must be plain files with plain names" >&2
      exit 1
    fi
    echo "  !insertmacro \${MACRO} \"$name\""
  done
  echo "!macroend"
} >"$stage/show.nsh"

makensis -V2 -DVERSION="$version" -DSTAGE="$PWD/$stage" -DDATA="$PWD/data" \
  -DICON="$PWD/$icon" -DOUTFILE="$PWD/$build/contrail-setup.exe" dist/windows/contrail.nsi
echo "$build/contrail-setup.exe"
