# What the Wine tests (wine_*.sh) share, sourced by each: skipping and failing, the
# mingw-w64 build of the Windows programs in <source>/build-win32, a virtual display with a
# fresh Wine prefix, and the screen saver run full screen with its screenshots measured.
# A test sets src (the source dir) and work (its own scratch dir) first; sourcing this file
# empties work.
# shellcheck shell=bash disable=SC2034  # the variables set here are for the tests

rm -rf "${work:?the test sets work}"
mkdir -p "$work"

# Where the mingw-w64 build puts the Windows programs.
win32_build=${src:?the test sets src}/build-win32
win32_scr=$win32_build/src/contrail.scr
win32_view=$win32_build/src/contrail-view.exe

wine_started=$SECONDS
skip() {
  echo "SKIPPED: $*"
  exit 77
}
fail() {
  echo "FAILED: $*"
  exit 1
}
phase() { echo "--- $* (at $((SECONDS - wine_started)) s)"; }

# Skips unless the Wine checks are wanted and Wine, Xvfb and the given programs are
# installed. Sets mingw to the mingw-w64 compiler, empty when there is none.
wine_require() {
  [ "${CONTRAIL_WINE_CHECK:-1}" = 0 ] && skip "CONTRAIL_WINE_CHECK=0"
  local tool
  for tool in wine Xvfb "$@"; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
  done
  mingw=$(command -v x86_64-w64-mingw32-g++-posix || command -v x86_64-w64-mingw32-g++ || true)
}

# Brings the given targets of the mingw-w64 build up to date (configuring it when new),
# when mingw-w64 is installed; the log goes to $work/build.log.
wine_build() {
  [ -n "$mingw" ] || return 0
  phase "building $* in $win32_build"
  if [ ! -f "$win32_build/CMakeCache.txt" ]; then
    cmake -S "$src" -B "$win32_build" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64.cmake" \
      >"$work/build.log" 2>&1 || fail "configuring the mingw-w64 build (see $work/build.log)"
  fi
  cmake --build "$win32_build" --target "$@" -j"$(nproc)" >>"$work/build.log" 2>&1 ||
    fail "building $* (see $work/build.log)"
}

# Starts Xvfb with a screen of the given size (WxHxD) as $DISPLAY and makes a fresh 64-bit
# Wine prefix in $work/prefix, whose system directory is $sys32. On exit the prefix's
# programs, the test's own background programs and Xvfb are stopped.
wine_start() {
  export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all
  # No .NET or HTML engine: nothing here needs them, and their installers would ask. No
  # menu builder: Start-menu entries made in the prefix stay out of the desktop's menus.
  export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
  trap wine_stop EXIT
  phase "starting Xvfb"
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start (see $work/xvfb.log)"
  DISPLAY=:$(head -n1 "$work/display")
  export DISPLAY
  phase "creating the Wine prefix $WINEPREFIX"
  timeout 300 wine wineboot --init >"$work/wineboot.log" 2>&1
  sys32=$WINEPREFIX/drive_c/windows/system32
  [ -d "$sys32" ] || fail "wineboot made no system directory (see $work/wineboot.log)"
}

wine_stop() {
  [ -d "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
  local jobs
  jobs=$(jobs -p)
  # shellcheck disable=SC2086  # one process id a word
  [ -n "$jobs" ] && kill $jobs 2>/dev/null
}

# --- the screen saver full screen, measured by screenshots --------------------------------
# wine_probe grabs the screen and counts what the checks judge (see wine_probe.cpp).
wine_build_probe() {
  c++ -O2 -o "$work/wine_probe" "$src/tests/scripts/wine_probe.cpp" -lX11 -lz ||
    fail "building the screenshot probe"
}

declare -A probe
# Takes a screenshot into $1 and reads the probe's measures into probe[...].
shot() {
  probe=()
  while IFS='=' read -r key value; do probe[$key]=$value; done < <("$work/wine_probe" "$1")
}

saver_pid=
# Starts the screen saver $1 (a Linux or a Windows path) full screen, its output in
# $work/$2.log.
start_saver() {
  wine "$1" /s >"$work/$2.log" 2>&1 &
  saver_pid=$!
}

# Waits up to $3 seconds for the background program $1, called $2, to end on $4; checks
# that it ended with status 0.
expect_exit() {
  local pid=$1 name=$2 limit=$3 how=$4 status
  for _ in $(seq $((limit * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "$name did not end on $how within $limit s"
  wait "$pid"
  status=$?
  [ "$status" = 0 ] || fail "$name ended on $how with status $status"
  echo "$name ended on $how with status 0"
}

# Waits up to $2 seconds for the saver to end on $1, with status 0.
expect_end() {
  expect_exit "$saver_pid" "the saver" "$2" "$1"
  saver_pid=
}

# Polls the screen for up to $2 seconds until the predicate $1 holds over probe[...]; the
# screenshots go to $work/$3.png.
wait_for() {
  local predicate=$1 limit=$2 name=$3
  local deadline=$((SECONDS + limit))
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$saver_pid" 2>/dev/null || fail "the saver ended by itself (see $work/$name.log)"
    shot "$work/$name.png"
    $predicate && return 0
    sleep 0.5
  done
  return 1
}

# The show is playing: grid, aircraft in several colours, no load-error text.
show_seen() {
  [ "${probe[grid]:-0}" -ge 200 ] && [ "${probe[other]:-0}" -ge 300 ] &&
    [ "${probe[colours]:-0}" -ge 6 ] && [ "${probe[textgreen]:-0}" = 0 ]
}

report() {
  echo "screenshot $1: ${probe[nonblack]} lit pixels, ${probe[grid]} grid blue," \
    "${probe[green]} pure green (${probe[textgreen]} in the text row, columns" \
    "${probe[textleft]}..${probe[textright]}), ${probe[other]} other in ${probe[colours]} colours"
}
