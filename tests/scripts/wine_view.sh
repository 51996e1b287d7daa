#!/usr/bin/env bash
# contrail-view.exe under Wine on a virtual display: it opens its window with the system's
# menu bar over the playing animation, File opens with a click, and its Quit item ends the
# program with status 0. Screenshots are kept in <build>/tests/wine_view/.
#
# Arguments (from ctest): the Linux contrail binary (unused), the source dir, the tests'
# build dir. Exit 77 (skipped) when Wine, Xvfb, xdotool, ImageMagick or both mingw-w64 and
# a built contrail-view.exe are missing, or when CONTRAIL_WINE_CHECK=0.
set -uo pipefail

src=$(cd "$2" && pwd)
mkdir -p "$3"
work=$(cd "$3" && pwd)/wine_view

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

[ "${CONTRAIL_WINE_CHECK:-1}" = 0 ] && skip "CONTRAIL_WINE_CHECK=0"
for tool in wine Xvfb xdotool import convert; do
  command -v $tool >/dev/null || skip "$tool is not installed"
done
mingw=$(command -v x86_64-w64-mingw32-g++-posix || command -v x86_64-w64-mingw32-g++ || true)

# --- contrail-view.exe, built beside contrail.scr ------------------------------------------
exe=$src/build-win32/src/contrail-view.exe
if [ -n "$mingw" ]; then
  if [ ! -f "$src/build-win32/CMakeCache.txt" ]; then
    cmake -S "$src" -B "$src/build-win32" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64.cmake" \
      >"$3/wine-view-configure.log" 2>&1 || fail "configuring the mingw-w64 build"
  fi
  cmake --build "$src/build-win32" --target contrail-view -j2 >"$3/wine-view-build.log" 2>&1 ||
    fail "building contrail-view.exe (see $3/wine-view-build.log)"
fi
[ -f "$exe" ] || skip "no contrail-view.exe and no mingw-w64 to build it"
rm -rf "$work" && mkdir -p "$work"

# --- a virtual display and a fresh Wine prefix ------------------------------------------------
viewer=
export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
cleanup() {
  [ -n "$viewer" ] && kill "$viewer" 2>/dev/null
  [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null
  kill "$xvfb" 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(head -1 "$work/display")
timeout 300 wine wineboot --init >"$work/wineboot.log" 2>&1 || fail "wineboot failed (see $work/wineboot.log)"

# --- the window: menu bar and animation --------------------------------------------------------
wine "$exe" "$(winepath -w "$src/data/zero_a1.mpa")" >"$work/view.log" 2>&1 &
viewer=$!
window=
for _ in $(seq 600); do
  window=$(xdotool search --name '^contrail-view: Take-off' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no contrail-view window appeared (see $work/view.log)"
sleep 3
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y: the window's top left
import -window root "$work/playing.png" || fail "no screenshot"
# The menu bar: its first 20 rows are light, with the dark letters of "File Play View".
light=$(convert "$work/playing.png" -crop 300x1+$((X + 120))+$((Y + 2)) +repage -threshold 70% \
  -format '%[fx:int(w*h*mean+0.5)]' info:)
[ "$light" -ge 290 ] || fail "no menu bar at the window's top ($light light pixels of 300)"
dark=$(convert "$work/playing.png" -crop 110x14+$((X + 2))+$((Y + 3)) +repage -threshold 40% \
  -format '%[fx:int(w*h*(1-mean)+0.5)]' info:)
[ "$dark" -ge 40 ] || fail "no menu titles on the bar ($dark dark pixels)"
colours=$(convert "$work/playing.png" -crop 600x400+$((X + 10))+$((Y + 60)) +repage -format '%k' info:)
[ "$colours" -ge 8 ] || fail "the animation is not drawn ($colours colours)"

# --- File > Quit ---------------------------------------------------------------------------------
xdotool mousemove --window "$window" 15 9 click 1
sleep 1
import -window root "$work/menu.png"
# The open menu's title is highlighted: blue where the closed bar was white.
blue() { convert "$work/$1.png" -format "%[fx:int(255*(p{$((X + 3)),$((Y + 9))}.b - p{$((X + 3)),$((Y + 9))}.r))]" info:; }
[ "$(blue playing)" -lt 30 ] || fail "the closed File title is already highlighted"
[ "$(blue menu)" -ge 60 ] || fail "File did not open (title not highlighted: $(blue menu))"
xdotool mousemove --window "$window" 36 47 click 1
for _ in $(seq 200); do kill -0 "$viewer" 2>/dev/null || break; sleep 0.1; done
kill -0 "$viewer" 2>/dev/null && fail "File > Quit did not end contrail-view.exe"
wait "$viewer"
status=$?
viewer=
[ "$status" = 0 ] || fail "contrail-view.exe ended with status $status"
echo "contrail-view.exe under Wine: menu bar, animation, File menu and Quit work"
