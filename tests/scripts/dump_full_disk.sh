#!/usr/bin/env bash
# Frames dumped onto a disk that fills up: the run stops at the frame that cannot be
# written, says so, exits 1 and leaves only whole pictures (no empty or cut PNG); a
# read-only folder is refused before the first frame with one line and exit 2. The disks
# are small tmpfs mounts in a private mount namespace, so this needs root and `unshare -m`.
#   dump_full_disk.sh CONTRAIL_BINARY SOURCE_DIR BUILD_DIR
set -euo pipefail
contrail=$1
[ "$(id -u)" -eq 0 ] || { echo "skipped: mounting a small tmpfs needs root"; exit 77; }
unshare -m true 2>/dev/null || { echo "skipped: no private mount namespace (unshare -m)"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Inside the namespace: a 96 KiB disk for the frames (each 320x240 frame of the show takes
# some 10 to 30 KiB) and a read-only one; the mounts vanish with the namespace.
unshare -m --propagation private bash -s "$contrail" "$work" <<'INNER'
set -uo pipefail
contrail=$1 work=$2
mkdir -p "$work/full" "$work/ro"
mount -t tmpfs -o size=96k tmpfs "$work/full"
mount -t tmpfs -o ro,size=16k tmpfs "$work/ro"

status=0
"$contrail" --headless --size 320x240 --frames 400 --dump "$work/full/frames" 2>"$work/full.err" || status=$?
cp -r "$work/full/frames" "$work/frames"  # out of the namespace's mount, for the checks below

ro=0
"$contrail" --headless --frames 3 --dump "$work/ro" 2>"$work/ro.err" || ro=$?
echo "$status $ro" >"$work/status"
INNER

read -r status ro <"$work/status"
fail() { echo "$*" >&2; exit 1; }
[ "$status" -eq 1 ] || fail "a full disk gave exit $status, not 1: $(cat "$work/full.err")"
grep -q "cannot write $work/full/frames/frame_[0-9]*\.png: No space left on device; the run ends" "$work/full.err" ||
  fail "no word of the full disk: $(cat "$work/full.err")"
count=$(ls "$work/frames" | wc -l)
[ "$count" -ge 1 ] && [ "$count" -lt 400 ] || fail "$count frames on a 96 KiB disk"
# Every file left is a whole PNG: it ends with the IEND chunk and its CRC.
for png in "$work/frames"/*; do
  [ "$(tail -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = "49454e44ae426082" ] || fail "$png is not a whole PNG"
done
[ "$ro" -eq 2 ] || fail "a read-only folder gave exit $ro, not 2: $(cat "$work/ro.err")"
[ "$(wc -l <"$work/ro.err")" -eq 1 ] || fail "a read-only folder gave more than one line: $(cat "$work/ro.err")"
grep -q "^contrail: --dump: cannot write into \"$work/ro\": Read-only file system$" "$work/ro.err" ||
  fail "unclear refusal: $(cat "$work/ro.err")"
echo "full disk: $count whole frames, then exit 1; read-only folder refused"
