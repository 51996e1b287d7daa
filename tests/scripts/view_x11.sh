#!/usr/bin/env bash
# contrail-view on a virtual X display, as a person would use it: the window opens with the
# menu bar over the playing show, a click on "Play" opens its menu, P pauses, Right steps
# exactly one frame and Left steps back to the very same picture, Export > SURF model writes
# the frame, and File > Quit ends it;
# C switches between a file's cameras; a file that does not load leaves the window up with
# the error in it.
# Screenshots are kept in <build>/tests/view_x11/.
#
# Arguments (from ctest): the contrail binary (contrail-view is beside it), the source dir,
# the tests' build dir. Exit 77 (skipped) when Xvfb, xdotool or ImageMagick are missing.
set -uo pipefail

view=$(dirname "$1")/contrail-view
src=$(cd "$2" && pwd)
work=$3/view_x11

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

for tool in Xvfb xdotool import convert compare; do
  command -v $tool >/dev/null || skip "$tool is not installed"
done
[ -x "$view" ] || fail "$view was not built"
rm -rf "$work" && mkdir -p "$work"

# A display of our own, whatever the suite runs under.
exec 5> >(cat >"$work/displayfd")
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
viewer=
cleanup() {
  [ -n "$viewer" ] && kill "$viewer" 2>/dev/null
  kill "$xvfb" 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 50); do [ -s "$work/displayfd" ] && break; sleep 0.1; done
[ -s "$work/displayfd" ] || fail "Xvfb did not start"
export DISPLAY=:$(head -1 "$work/displayfd")

# Sets window to the first window whose title matches, waiting up to ten seconds.
await_window() {
  window=
  for _ in $(seq 100); do
    window=$(xdotool search --name "$1" 2>/dev/null | head -1)
    [ -n "$window" ] && return
    sleep 0.1
  done
  fail "no window titled \"$1\" appeared"
}

# From its own folder: exports are written to the working directory.
(cd "$work" && exec "$view" --data "$src/data") >"$work/view.log" 2>&1 &
viewer=$!
await_window '^contrail-view'
title() { xdotool getwindowname "$window"; }
shot() { import -window root "$work/$1.png" || fail "cannot take screenshot $1"; }
pixel() { convert "$work/$1.png" -format "%[pixel:p{$2,$3}]" info:; }
sleep 1.5

# The menu bar (20 rows, grey, the titles in black) over the animation.
shot playing
[ "$(pixel playing 400 5)" = "srgb(198,198,198)" ] || fail "no menu bar: $(pixel playing 400 5)"
dark=$(convert "$work/playing.png" -crop 40x16+4+2 +repage -threshold 50% -format '%[fx:int(w*h*(1-mean)+0.5)]' info:)
[ "$dark" -gt 20 ] || fail "no title text on the bar ($dark dark pixels)"
colours=$(convert "$work/playing.png" -crop 640x480+0+20 +repage -format '%k' info:)
[ "$colours" -ge 8 ] || fail "the animation is not drawn ($colours colours below the bar)"

# A click on "Play" opens its menu below the title; Escape closes it.
xdotool mousemove --window "$window" 70 10 click 1
sleep 0.5
shot menu
[ "$(pixel menu 52 125)" = "srgb(198,198,198)" ] || fail "the Play menu did not open: $(pixel menu 52 125)"
[ "$(pixel menu 60 10)" = "srgb(0,0,132)" ] || fail "the Play title is not highlighted: $(pixel menu 60 10)"
xdotool key --window "$window" Escape
sleep 0.3

# P pauses; Right steps one frame; Left steps back to the same picture.
xdotool key --window "$window" p
sleep 0.5
paused=$(title)
frame=$(sed -n 's/.*paused at frame \([0-9]*\).*/\1/p' <<<"$paused")
[ -n "$frame" ] || fail "P did not pause: \"$paused\""
shot paused
xdotool key --window "$window" Right
sleep 0.5
stepped=$(sed -n 's/.*paused at frame \([0-9]*\).*/\1/p' <<<"$(title)")
[ "$stepped" = $((frame + 1)) ] || fail "Right went from frame $frame to \"$stepped\""
shot stepped
changed=$(compare -metric AE "$work/paused.png" "$work/stepped.png" null: 2>&1)
[ "${changed%% *}" -gt 0 ] || fail "the picture did not change with the step"
xdotool key --window "$window" Left
sleep 0.5
back=$(sed -n 's/.*paused at frame \([0-9]*\).*/\1/p' <<<"$(title)")
[ "$back" = "$frame" ] || fail "Left went from frame $stepped to \"$back\""
shot back
same=$(compare -metric AE "$work/paused.png" "$work/back.png" null: 2>&1)
[ "${same%% *}" = 0 ] || fail "frame $frame looks different the second time ($same pixels)"
sleep 0.5
[ "$(sed -n 's/.*paused at frame \([0-9]*\).*/\1/p' <<<"$(title)")" = "$frame" ] || fail "paused playback moved on"

# Export > SURF model (Alt+E, then its letter S) writes the frame shown as a SURF model.
xdotool key --window "$window" alt+e
sleep 0.3
xdotool key --window "$window" s
for _ in $(seq 50); do [ -s "$work/contrail-frame-001.srf" ] && break; sleep 0.1; done
head -1 "$work/contrail-frame-001.srf" | grep -q '^SURF' || fail "Export > SURF model wrote no model"

# File > Quit (its second item) ends the program with status 0.
xdotool mousemove --window "$window" 20 10 click 1
sleep 0.3
xdotool mousemove --window "$window" 30 51 click 1
for _ in $(seq 50); do kill -0 "$viewer" 2>/dev/null || break; sleep 0.1; done
kill -0 "$viewer" 2>/dev/null && fail "File > Quit did not end the program"
wait "$viewer"
status=$?
viewer=
[ "$status" = 0 ] || fail "contrail-view ended with status $status"

# Cameras: the show's first file with a fixed camera added after its riding one. C goes to
# the second camera (another picture of the same frame) and back to the first (the same
# picture again).
mkdir -p "$work/show"
ln -s "$src"/data/* "$work/show/"
sed 's/^END$/FXC 0 600 400 -2500\nEND/' "$src/data/zero_a1.mpa" >"$work/show/two_cameras.mpa"
"$view" "$work/show/two_cameras.mpa" >"$work/cameras.log" 2>&1 &
viewer=$!
await_window '^contrail-view: Take-off'
sleep 1
xdotool key --window "$window" space
sleep 0.5
case "$(title)" in *"camera 1, paused"*) ;; *) fail "not paused on camera 1: \"$(title)\"" ;; esac
shot camera1
xdotool key --window "$window" c
sleep 0.5
case "$(title)" in *"camera 2, paused"*) ;; *) fail "C did not go to camera 2: \"$(title)\"" ;; esac
shot camera2
changed=$(compare -metric AE "$work/camera1.png" "$work/camera2.png" null: 2>&1)
[ "${changed%% *}" -gt 1000 ] || fail "camera 2 shows the same picture ($changed pixels differ)"
xdotool key --window "$window" c
sleep 0.5
case "$(title)" in *"camera 1, paused"*) ;; *) fail "C did not come back to camera 1: \"$(title)\"" ;; esac
shot camera1again
same=$(compare -metric AE "$work/camera1.png" "$work/camera1again.png" null: 2>&1)
[ "${same%% *}" = 0 ] || fail "camera 1 looks different the second time ($same pixels)"
xdotool key --window "$window" q
for _ in $(seq 50); do kill -0 "$viewer" 2>/dev/null || break; sleep 0.1; done
kill -0 "$viewer" 2>/dev/null && fail "Q did not end the program"
viewer=

# A file that does not load: the window stays and says which file and why; Q quits.
"$view" "$work/missing.mpa" >"$work/missing.log" 2>&1 &
viewer=$!
await_window '^contrail-view: missing.mpa'
sleep 1
kill -0 "$viewer" 2>/dev/null || fail "contrail-view quit over a file that does not load"
shot missing
green=$(convert "$work/missing.png" -crop 576x40+64+80 +repage -fill black +opaque "srgb(0,255,0)" -fill white -opaque "srgb(0,255,0)" -format '%[fx:int(w*h*mean+0.5)]' info:)
[ "$green" -gt 300 ] || fail "no load-error lines in the window ($green green pixels)"
xdotool key --window "$window" q
for _ in $(seq 50); do kill -0 "$viewer" 2>/dev/null || break; sleep 0.1; done
kill -0 "$viewer" 2>/dev/null && fail "Q did not end the program"
viewer=
echo "contrail-view: menu bar, menu, pause, one-frame steps, cameras, quit and the load error work (frame $frame)"
