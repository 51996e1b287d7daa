#!/usr/bin/env bash
# The installed layout: `cmake --install` into a fresh prefix puts the program, the show,
# the man page and the xscreensaver pieces where they belong; the installed program and
# the hack play the installed show, also after the whole prefix has been moved.
#   install.sh CONTRAIL_BINARY SOURCE_DIR BUILD_DIR
set -euo pipefail
build=$(dirname "$(dirname "$1")")  # .../build/src/contrail -> .../build
prefix=$(mktemp -d)
moved=$(mktemp -d)
trap 'rm -rf "$prefix" "$moved"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/contrail libexec/xscreensaver/contrail share/contrail/zero_a1.mpa share/contrail/zero_ad.mpa \
         share/contrail/jet.srf share/man/man6/contrail.6.gz share/doc/contrail/copyright share/xscreensaver/config/contrail.xml; do
  [ -e "$prefix/$f" ] || { echo "missing after install: $f" >&2; exit 1; }
done
zcat "$prefix/share/man/man6/contrail.6.gz" | grep -q "^\.I $prefix/share/contrail$" ||
  { echo "the man page does not name the prefix $prefix" >&2; exit 1; }

# Moved: the program finds the show beside itself, not where it was configured.
mv "$prefix" "$moved/tree"
for program in bin/contrail libexec/xscreensaver/contrail; do
  out="$moved/frames-${program//\//-}"
  "$moved/tree/$program" --headless --frames 3 --dump "$out" ||
    { echo "$program, moved, did not play the show" >&2; exit 1; }
  [ "$(ls "$out" | wc -l)" -eq 3 ] || { echo "$program wrote no frames" >&2; exit 1; }
done
# And it is that copy it reads: without its last animation the run names the moved path.
rm "$moved/tree/share/contrail/zero_ad.mpa"
if err=$("$moved/tree/bin/contrail" --headless --frames 1 2>&1); then
  echo "a show without zero_ad.mpa played" >&2; exit 1
fi
case "$err" in
  *"LOAD ERROR : $moved/tree/share/contrail/zero_ad.mpa"*) ;;
  *) echo "the moved program did not read its own show: $err" >&2; exit 1 ;;
esac
echo "installed layout complete"
