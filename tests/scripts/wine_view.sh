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
# shellcheck source-path=SCRIPTDIR source=wine_common.bash
. "$src/tests/scripts/wine_common.bash"
wine_require xdotool import convert

# --- contrail-view.exe, built beside contrail.scr ------------------------------------------
exe=$win32_view
wine_build contrail-view
[ -f "$exe" ] || skip "no contrail-view.exe and no mingw-w64 to build it"

# --- a virtual display and a fresh Wine prefix ------------------------------------------------
wine_start 1024x768x24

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
expect_exit "$viewer" contrail-view.exe 20 "File > Quit"
echo "contrail-view.exe under Wine: menu bar, animation, File menu and Quit work"
