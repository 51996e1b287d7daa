#!/usr/bin/env bash
# The Windows screen saver under Wine, as a person would try it: contrail.scr /s full
# screen on a virtual X display, screenshots checked for what must be seen, ended by a
# key press and by a mouse move; the modes that show nothing (/c, /a, no argument) return
# at once; bad options give status 2; /p HWND makes its child window in a host window and
# ends when the host window goes away, or when the host program ends and leaves its window.
#
# The show part: when data/zero_a1.mpa exists, the run with the show copied into the
# system directory must show the grid and aircraft (and no load error). Without it, that
# run must show the load-error line like the second run.
#
# Arguments (from ctest): the Linux contrail binary (unused), the source dir, the tests'
# build dir. Exit 77 (skipped) when Wine, Xvfb, xdotool or both mingw-w64 and a built
# contrail.scr are missing, or when CONTRAIL_WINE_CHECK=0.
# contrail.scr: $CONTRAIL_SCR when set, else <source>/build-win32/src/contrail.scr, which
# is configured (when new) and brought up to date here when mingw-w64 is installed.
set -uo pipefail

src=$(cd "$2" && pwd)
work=$3/wine
# shellcheck source-path=SCRIPTDIR source=wine_common.bash
. "$src/tests/scripts/wine_common.bash"
wine_require xdotool

# --- contrail.scr -----------------------------------------------------------------------
scr=${CONTRAIL_SCR:-}
if [ -z "$scr" ]; then
  scr=$win32_scr
  wine_build contrail
fi
[ -f "$scr" ] || skip "no contrail.scr at $scr and no mingw-w64 to build it"

wine_build_probe
host=
if [ -n "$mingw" ]; then
  "$mingw" -O2 -static -o "$work/preview_host.exe" "$src/tests/scripts/wine_preview_host.cpp" \
    -lgdi32 && host=$work/preview_host.exe
fi

# --- a virtual display and a fresh Wine prefix --------------------------------------------
# 800 x 600: the full-screen window then draws 800 x 600 at (0, 0), so screen pixels are
# frame pixels.
wine_start 800x600x24
# The Windows path of the module, so that Wine runs it as it would be run there.
scrwin=$(winepath -w "$scr" 2>/dev/null)
[ -n "$scrwin" ] || scrwin=$scr

# --- helpers ---------------------------------------------------------------------------------
load_error_seen() { [ "${probe[textgreen]:-0}" -ge 200 ]; }

check_load_error() {
  report "$1"
  # "LOAD ERROR : C:\windows\system32\zero_a1.mpa" in the 8-pixel cells from column 64.
  [ "${probe[textleft]}" -ge 64 ] && [ "${probe[textleft]}" -le 72 ] ||
    fail "the load-error line does not start at column 64 ($work/$1.png)"
  [ "${probe[textright]}" -ge $((64 + 8 * 35)) ] ||
    fail "the load-error line is too short to hold the path ($work/$1.png)"
  [ "${probe[straygreen]}" = 0 ] || fail "green outside the load-error row ($work/$1.png)"
  [ "${probe[grid]}" = 0 ] || fail "grid pixels beside the load error ($work/$1.png)"
}

# --- the modes that show nothing, and bad options -----------------------------------------
phase "modes without a window"
for case in "0|/c" "0|/C:1234" "0|-c" "0|" "0|/a" "2|-x" "2|/p" "2|/p 0" "2|/sx"; do
  want=${case%%|*}
  args=${case#*|}
  t0=$SECONDS
  # shellcheck disable=SC2086  # the arguments are split as a command line would be
  timeout 60 wine "$scr" $args >"$work/mode.log" 2>&1
  got=$?
  [ "$got" = 124 ] && fail "contrail.scr $args did not return"
  [ "$got" = "$want" ] || fail "contrail.scr $args returned $got, wanted $want"
  echo "contrail.scr '$args' returned $got after $((SECONDS - t0)) s"
done

# --- full screen with the show in the system directory ---------------------------------------
phase "full screen with data/ in the system directory"
cp -r "$src/data/." "$sys32/"
xdotool mousemove 400 300
start_saver "$scr" show
if [ -f "$src/data/zero_a1.mpa" ]; then
  wait_for show_seen 90 show || { report show; fail "no grid and aircraft on screen ($work/show.png)"; }
  report show
else
  echo "data/zero_a1.mpa is not there yet: the show run must show the load error"
  wait_for load_error_seen 90 show || { report show; fail "no load-error line ($work/show.png)"; }
  check_load_error show
fi
xdotool key space
expect_end "a key press" 20

# --- full screen without the show: the load error ------------------------------------------------
phase "full screen with an empty system directory"
for entry in "$src"/data/*; do rm -rf "${sys32:?}/$(basename "$entry")"; done
[ -e "$sys32/zero_a1.mpa" ] && fail "zero_a1.mpa is still in the system directory"
xdotool mousemove 400 300
start_saver "$scr" load_error
wait_for load_error_seen 90 load_error || { report load_error; fail "no load-error line ($work/load_error.png)"; }
check_load_error load_error
# The window is settled by now (the text takes longer than a second to come up): a small
# drift is allowed, a move of more than 10 pixels ends the screen saver.
sleep 1.5
xdotool mousemove 405 305
sleep 1
kill -0 "$saver_pid" 2>/dev/null || fail "a 5-pixel mouse move ended the saver"
xdotool mousemove 460 360
expect_end "a mouse move" 20

# --- preview inside a host window ------------------------------------------------------------------
if [ -n "$host" ]; then
  phase "preview (/p HWND) in a host window"
  # Wine shows nothing that a child window of another process draws, so this checks the
  # child window and the ending, not pixels.
  timeout 120 wine "$host" "$scrwin" 60 >"$work/preview.log" 2>&1
  tr -d '\r' <"$work/preview.log" | grep -E '^(child|childsize|saver_exit)=' | tee "$work/preview.out"
  grep -qx 'child=1' "$work/preview.out" || fail "no saver window inside the host ($work/preview.log)"
  grep -qx 'childsize=152x112' "$work/preview.out" || fail "the preview does not cover the host's client area"
  grep -qx 'saver_exit=0' "$work/preview.out" || fail "the preview did not end with its host window"
  phase "preview whose host program ends without closing its window"
  timeout 120 wine "$host" "$scrwin" 60 orphan >"$work/orphan.log" 2>&1
  tr -d '\r' <"$work/orphan.log" | grep -E '^(child|saver_exit)=' | tee "$work/orphan.out"
  grep -qx 'child=1' "$work/orphan.out" || fail "no saver window inside the orphaning host ($work/orphan.log)"
  grep -qx 'saver_exit=0' "$work/orphan.out" || fail "the preview went on after its host program ended"
else
  echo "no mingw-w64: the preview host is not built, preview not checked"
fi

phase "done"
echo "Wine check passed in $((SECONDS - wine_started)) s; screenshots in $work"
