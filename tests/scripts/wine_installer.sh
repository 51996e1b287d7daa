#!/usr/bin/env bash
# The Windows installer (tools/make-installer.sh) under Wine, in a fresh prefix whose
# current screen saver is another one, previous.scr:
#  1. a silent install that keeps the current screen saver (/KEEPSAVER): the screen saver,
#     the show and the viewer where they belong, byte for byte and nothing else; the
#     Start-menu entry; the uninstall entry with its values;
#  2. silent installs over it, as upgrades: the first makes Contrail the current screen
#     saver and remembers previous.scr, the second keeps remembering previous.scr; still
#     one uninstall entry;
#  3. the installed screen saver, now the current one, run with /s as Windows runs it,
#     plays the show (screenshots counted);
#  4. the silent uninstall that the uninstall entry names, waited for: previous.scr is the
#     current screen saver again, and the prefix's files and registry are as before step 1.
#
# Arguments (from ctest): the Linux contrail binary (unused), the source dir, the tests'
# build dir. Exit 77 (skipped) when Wine, Xvfb, xdotool, NSIS or mingw-w64 are missing, or
# when CONTRAIL_WINE_CHECK=0.
set -uo pipefail

src=$(cd "$2" && pwd)
work=$3/wine_installer
# shellcheck source-path=SCRIPTDIR source=wine_common.bash
. "$src/tests/scripts/wine_common.bash"
wine_require xdotool makensis
[ -n "$mingw" ] || skip "mingw-w64 is not installed: no contrail.scr to install"

phase "building the installer"
"$src/tools/make-installer.sh" >"$work/make-installer.log" 2>&1 ||
  fail "tools/make-installer.sh failed (see $work/make-installer.log)"
setup=$win32_build/contrail-setup.exe
[ -f "$setup" ] || fail "tools/make-installer.sh made no $setup"
version=$(sed -n 's/^project(contrail VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
# What the installed programs must be: the builds, stripped as tools/make-installer.sh
# strips them.
for program in "$win32_scr" "$win32_view"; do
  SOURCE_DATE_EPOCH=$(stat -c %Y "$program") \
    x86_64-w64-mingw32-strip -o "$work/${program##*/}" "$program" || fail "stripping $program"
done
wine_build_probe

# 800 x 600: the full-screen window then draws 800 x 600 at (0, 0), as wine_saver.sh has it.
wine_start 800x600x24
drive=$WINEPREFIX/drive_c
folder="$drive/Program Files/Contrail"
link="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Contrail Viewer.lnk"
desktop='HKCU\Control Panel\Desktop'
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Contrail'
remembered='HKCU\Software\Contrail'
previous='C:\windows\system32\previous.scr'

# --- helpers ---------------------------------------------------------------------------------
declare -A values
key=
# Reads the values of the registry key $1 into values[NAME] (empty when there is no key).
read_key() {
  local line
  key=$1
  values=()
  while IFS= read -r line; do
    [[ $line =~ ^\ +([^ ]+)\ +REG_[A-Z_]+\ +(.*)$ ]] && values[${BASH_REMATCH[1]}]=${BASH_REMATCH[2]}
  done < <(wine reg query "$key" 2>/dev/null | tr -d '\r')
}

# Checks that the value $1 of the key read last is $2.
expect_value() {
  [ "${values[$1]:-}" = "$2" ] || fail "$key\\$1 is '${values[$1]:-}', wanted '$2'"
}

expect_no_key() {
  wine reg query "$1" >/dev/null 2>&1 && fail "the key $1 is there"
  return 0
}

# Waits until every program of the prefix has ended (the registry is then on disk), and
# writes what the prefix holds into $work/$1.files and $work/$1.reg: every file and folder
# under drive_c except the users' temporary folders (where the uninstaller's copy of itself
# stays until Windows restarts), and the registry without the hardware, device and network
# card keys that Wine itself rewrites as it starts.
wine_keys='^\[(System|Hardware|Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\\\\NetworkCards)(\\\\|])'
snapshot() {
  timeout 120 wineserver -w || fail "the prefix's programs did not end within 120 s"
  (cd "$drive" && find . ! -path './users/*/Temp/*' | sort) >"$work/$1.files"
  for hive in system user userdef; do
    keys=$wine_keys awk '/^\[/ { keep = $0 !~ ENVIRON["keys"] } keep' "$WINEPREFIX/$hive.reg" |
      sed -E -e 's/^(\[.*\]) [0-9]+$/\1/' -e '/^#time=/d' | sed "s/^/$hive: /"
  done >"$work/$1.reg"
}

# Runs the installer silently with the given options.
run_setup() {
  local status
  wine "$setup" /S "$@" >>"$work/setup.log" 2>&1
  status=$?
  [ "$status" = 0 ] || fail "contrail-setup.exe /S $* ended with status $status"
}

# --- 1. a fresh install that keeps the screen saver ------------------------------------------
wine reg add "$desktop" /v SCRNSAVE.EXE /d "$previous" /f >/dev/null || fail "setting $previous"
snapshot before
phase "installing silently, keeping the screen saver"
run_setup /KEEPSAVER
snapshot installed

# The files: exactly the screen saver and the show in the system directory (not the 32-bit
# one), the viewer and the uninstaller in their folder, the Start-menu entry.
{
  echo "./windows/system32/contrail.scr"
  for file in "$src"/data/*; do echo "./windows/system32/$(basename "$file")"; done
  printf '%s\n' "./Program Files/Contrail" "./Program Files/Contrail/contrail-view.exe" \
    "./Program Files/Contrail/uninstall.exe" \
    "./ProgramData/Microsoft/Windows/Start Menu/Programs/Contrail Viewer.lnk"
} | sort >"$work/wanted.files"
comm -13 "$work/before.files" "$work/installed.files" >"$work/added.files"
diff "$work/wanted.files" "$work/added.files" >"$work/files.diff" ||
  fail "the install added other files than wanted (< missing, > extra: $work/files.diff)"
[ -z "$(comm -23 "$work/before.files" "$work/installed.files")" ] ||
  fail "the install removed files"
for file in "$src"/data/*; do
  cmp -s "$file" "$sys32/$(basename "$file")" || fail "$(basename "$file") differs from data/"
done
cmp -s "$work/contrail.scr" "$sys32/contrail.scr" || fail "contrail.scr is not the stripped build"
cmp -s "$work/contrail-view.exe" "$folder/contrail-view.exe" ||
  fail "contrail-view.exe is not the stripped build"
tr -d '\0' <"$link" | grep -qF 'C:\Program Files\Contrail\contrail-view.exe' ||
  fail "the Start-menu entry does not lead to contrail-view.exe"
echo "installed: contrail.scr and the show's $(find "$src/data" -type f | wc -l) files" \
  "in system32, the viewer, the uninstaller and the Start-menu entry"

# The uninstall entry.
read_key "$uninstall"
expect_value DisplayName Contrail
expect_value DisplayVersion "$version"
expect_value Publisher "Contrail developers"
expect_value DisplayIcon 'C:\Program Files\Contrail\contrail-view.exe,0'
expect_value InstallLocation 'C:\Program Files\Contrail'
expect_value UninstallString '"C:\Program Files\Contrail\uninstall.exe"'
expect_value QuietUninstallString '"C:\Program Files\Contrail\uninstall.exe" /S'
uninstaller=${values[QuietUninstallString]% /S}
# The size in KiB of the files the installer carries, give or take a KiB a file.
size=$((values[EstimatedSize]))
bytes=0
files=0
while read -r file; do
  case $file in ./windows/system32/* | */contrail-view.exe)
    bytes=$((bytes + $(stat -c %s "$drive/$file")))
    files=$((files + 1));;
  esac
done <"$work/added.files"
off=$((size * 1024 - bytes))
if [ ${off#-} -gt $((files * 1024)) ]; then
  fail "EstimatedSize is $size KiB for $bytes bytes in $files files"
fi
echo "uninstall entry: Contrail $version, $size KiB"
read_key "$desktop"
expect_value SCRNSAVE.EXE "$previous"
expect_no_key "$remembered"

# --- 2. upgrades that make Contrail current ------------------------------------------------------
phase "installing silently over it, twice"
for _ in 1 2; do
  run_setup
  read_key "$desktop"
  expect_value SCRNSAVE.EXE 'C:\windows\system32\contrail.scr'
  read_key "$remembered"
  expect_value PreviousScreenSaver "$previous"
done
snapshot upgraded
entries=$(grep -c '^system: "DisplayName"="Contrail"$' "$work/upgraded.reg")
[ "$entries" = 1 ] || fail "$entries uninstall entries named Contrail after the upgrades"
cmp -s "$work/installed.files" "$work/upgraded.files" || fail "the upgrades changed the files"
echo "Contrail is the current screen saver; it remembers $previous; one uninstall entry"

# --- 3. the current screen saver plays the show -------------------------------------------------
phase "running the current screen saver"
xdotool mousemove 400 300
start_saver 'C:\windows\system32\contrail.scr' installed
if ! wait_for show_seen 90 installed; then
  report installed
  fail "no grid and aircraft on screen ($work/installed.png)"
fi
report installed
xdotool key space
expect_end "a key press" 20

# --- 4. the uninstall ----------------------------------------------------------------------------
phase "uninstalling silently"
# The uninstaller copies itself to the temporary folder, starts the copy and returns at once:
# the snapshot waits for the copy to end.
uninstaller=${uninstaller%\"}
wine "${uninstaller#\"}" /S >"$work/uninstall.log" 2>&1 || fail "the uninstaller did not start"
snapshot uninstalled
read_key "$desktop"
expect_value SCRNSAVE.EXE "$previous"
diff "$work/before.files" "$work/uninstalled.files" >"$work/uninstalled-files.diff" ||
  fail "files differ from those before the install (> left: $work/uninstalled-files.diff)"
diff "$work/before.reg" "$work/uninstalled.reg" >"$work/uninstalled-reg.diff" ||
  fail "the registry differs from that before the install ($work/uninstalled-reg.diff)"
echo "uninstalled: $previous is current again; no file and no key left"

phase "done"
echo "Installer check passed in $((SECONDS - wine_started)) s; screenshots in $work"
