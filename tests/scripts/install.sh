#!/usr/bin/env bash
# The installed layout: `cmake --install` into a fresh prefix puts the program, the show,
# the man page and the xscreensaver pieces where they belong, and the installed program
# plays the installed show.
#   install.sh CONTRAIL_BINARY SOURCE_DIR BUILD_DIR
set -euo pipefail
build=$(dirname "$(dirname "$1")")  # .../build/src/contrail -> .../build
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/contrail libexec/xscreensaver/contrail share/contrail/zero_a1.mpa share/contrail/zero_ad.mpa \
         share/contrail/jet.srf share/man/man6/contrail.6 share/xscreensaver/config/contrail.xml; do
  [ -e "$prefix/$f" ] || { echo "missing after install: $f" >&2; exit 1; }
done
out="$prefix/frames"
"$prefix/bin/contrail" --headless --data "$prefix/share/contrail" --frames 3 --dump "$out"
[ "$(ls "$out" | wc -l)" -eq 3 ] || { echo "the installed program wrote no frames" >&2; exit 1; }
echo "installed layout complete"
