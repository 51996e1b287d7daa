#!/usr/bin/env bash
# contrail-view on a virtual X display, as a person would use it: the window opens with the
# menu bar over the playing show, a click on "Play" opens its menu, P pauses, Right steps
# exactly one frame and Left steps back to the very same picture, Export > SURF model writes
# the frame, and File > Quit ends it;
# C switches between a file's cameras; a file that does not load (missing, or a FIFO) leaves the window up with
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
# The viewer's own output goes with any failure: a load error or a sanitizer report says why.
log=
fail() {
  echo "FAILED: $*"
  [ -n "$log" ] && [ -s "$log" ] && { echo "--- $log:"; tail -n 30 "$log"; }
  exit 1
}

for tool in Xvfb xdotool import convert compare; do
  command -v $tool >/dev/null || skip "$tool is not installed"
done
[ -x "$view" ] || fail "$view was not built"
rm -rf "$work" && mkdir -p "$work"

# A display of our own, whatever the suite runs under. Without -noreset the server resets
# whenever its last client leaves, and a viewer connecting in that moment is dropped
# ("cannot open display"): between two viewers only short-lived xdotool and import
# clients come and go.
exec 5> >(cat >"$work/displayfd")
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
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

# Runs a check until it holds, for up to twenty seconds (a loaded machine running a
# sanitizer build is slow to answer), then fails with the message, which is expanded then:
# give it in single quotes to show what the last try found.
await() {
  local message=$1
  shift
  for _ in $(seq 100); do
    "$@" && return
    sleep 0.2
  done
  fail "$(eval "echo \"${message//\"/\\\"}\"")"
}

# Sets window to the first window whose title matches.
window_titled() {
  window=$(xdotool search --name "$1" 2>/dev/null | head -1)
  [ -n "$window" ]
}
await_window() { await "no window titled '$1' appeared" window_titled "$1"; }

# From its own folder: exports are written to the working directory.
log=$work/view.log
(cd "$work" && exec "$view" --data "$src/data") >"$log" 2>&1 &
viewer=$!
await_window '^contrail-view'
title() { xdotool getwindowname "$window"; }
shot() { import -window root "$work/$1.png" || fail "cannot take screenshot $1"; }
pixel() { convert "$work/$1.png" -format "%[pixel:p{$2,$3}]" info:; }
# A menu title is highlighted while its menu is open.
highlighted() { shot menu && [ "$(pixel menu "$1" 10)" = "srgb(0,0,132)" ]; }

# The menu bar (20 rows, grey, the titles in black) over the animation.
drawn() {
  shot playing || return
  bar=$(pixel playing 400 5)
  dark=$(convert "$work/playing.png" -crop 40x16+4+2 +repage -threshold 50% -format '%[fx:int(w*h*(1-mean)+0.5)]' info:)
  colours=$(convert "$work/playing.png" -crop 640x480+0+20 +repage -format '%k' info:)
  [ "$bar" = "srgb(198,198,198)" ] && [ "$dark" -gt 20 ] && [ "$colours" -ge 8 ]
}
await 'no menu bar with titles over the animation: bar $bar, $dark dark title pixels, $colours colours below' drawn

# A click on "Play" opens its menu below the title, the title highlighted; Escape closes it.
menu_open() { highlighted 60 && [ "$(pixel menu 52 125)" = "srgb(198,198,198)" ]; }
menu_closed() { shot menu && [ "$(pixel menu 60 10)" = "srgb(198,198,198)" ]; }
xdotool mousemove --window "$window" 70 10 click 1
await 'the Play menu did not open: $(pixel menu 52 125), title $(pixel menu 60 10)' menu_open
xdotool key --window "$window" Escape
await 'Escape did not close the Play menu' menu_closed

# P pauses; Right steps one frame; Left steps back to the same picture. The frame paused at
# is read from the window title.
paused_frame() { sed -n 's/.*paused at frame \([0-9]*\).*/\1/p' <<<"$(title)"; }
is_paused() { [ -n "$(paused_frame)" ]; }
at_frame() { [ "$(paused_frame)" = "$1" ]; }
xdotool key --window "$window" p
await 'P did not pause: "$(title)"' is_paused
frame=$(paused_frame)
shot paused
xdotool key --window "$window" Right
await 'Right did not go from frame $frame to $((frame + 1)): "$(title)"' at_frame $((frame + 1))
sleep 0.3
shot stepped
changed=$(compare -metric AE "$work/paused.png" "$work/stepped.png" null: 2>&1)
[ "${changed%% *}" -gt 0 ] || fail "the picture did not change with the step"
xdotool key --window "$window" Left
await 'Left did not go back to frame $frame: "$(title)"' at_frame "$frame"
sleep 0.3
shot back
same=$(compare -metric AE "$work/paused.png" "$work/back.png" null: 2>&1)
[ "${same%% *}" = 0 ] || fail "frame $frame looks different the second time ($same pixels)"
sleep 0.5
at_frame "$frame" || fail "paused playback moved on"

# Export > SURF model (Alt+E, then its letter S) writes the frame shown as a SURF model.
xdotool key --window "$window" alt+e
await 'Alt+E did not open the Export menu' highlighted 149
xdotool key --window "$window" s
surf_written() { head -1 "$work/contrail-frame-001.srf" 2>/dev/null | grep -q '^SURF'; }
await 'Export > SURF model wrote no model' surf_written

# File > Quit (its second item) ends the program with status 0.
xdotool mousemove --window "$window" 20 10 click 1
await 'a click on File did not open its menu' highlighted 4
xdotool mousemove --window "$window" 30 51 click 1
ended() { ! kill -0 "$viewer" 2>/dev/null; }
await 'File > Quit did not end the program' ended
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
log=$work/cameras.log
"$view" "$work/show/two_cameras.mpa" >"$log" 2>&1 &
viewer=$!
await_window '^contrail-view: Take-off'
sleep 1
on_camera() { case "$(title)" in *"camera $1, paused"*) ;; *) false ;; esac; }
xdotool key --window "$window" space
await 'not paused on camera 1: "$(title)"' on_camera 1
sleep 0.3
shot camera1
xdotool key --window "$window" c
await 'C did not go to camera 2: "$(title)"' on_camera 2
sleep 0.3
shot camera2
changed=$(compare -metric AE "$work/camera1.png" "$work/camera2.png" null: 2>&1)
[ "${changed%% *}" -gt 1000 ] || fail "camera 2 shows the same picture ($changed pixels differ)"
xdotool key --window "$window" c
await 'C did not come back to camera 1: "$(title)"' on_camera 1
sleep 0.3
shot camera1again
same=$(compare -metric AE "$work/camera1.png" "$work/camera1again.png" null: 2>&1)
[ "${same%% *}" = 0 ] || fail "camera 1 looks different the second time ($same pixels)"
xdotool key --window "$window" q
await 'Q did not end the program' ended
viewer=

# A file that does not load, missing or a FIFO that nobody writes, and the show from an
# empty folder: the window stays and says which file and why (the FIFO is never waited
# on); Q quits.
mkfifo "$work/fifo.mpa"
mkdir -p "$work/empty"
for name in missing fifo empty; do
  log=$work/$name.log
  if [ $name = empty ]; then
    "$view" --data "$work/empty" >"$log" 2>&1 &
  else
    "$view" "$work/$name.mpa" >"$log" 2>&1 &
  fi
  viewer=$!
  await_window "^contrail-view"
  error_shown() {
    shot "$name" || return
    green=$(convert "$work/$name.png" -crop 576x40+64+80 +repage -fill black +opaque "srgb(0,255,0)" -fill white -opaque "srgb(0,255,0)" -format '%[fx:int(w*h*mean+0.5)]' info:)
    # The reason's line is as long as the file's: "cannot be opened: it is missing, ..."
    reason=$(convert "$work/$name.png" -crop 576x16+64+90 +repage -fill black +opaque "srgb(0,255,0)" -fill white -opaque "srgb(0,255,0)" -format '%[fx:int(w*h*mean+0.5)]' info:)
    [ "$green" -gt 300 ] && [ "$reason" -gt 600 ]
  }
  await 'no load-error lines in the window for $name ($green green pixels, $reason on the reason line)' error_shown
  sleep 1
  kill -0 "$viewer" 2>/dev/null || fail "contrail-view quit over $name, which does not load"
  xdotool key --window "$window" q
  await 'Q did not end the program over $name' ended
  viewer=
done
echo "contrail-view: menu bar, menu, pause, one-frame steps, cameras, quit and the load errors work (frame $frame)"
