#!/usr/bin/env bash
# Renders one animation of the show headless, every K-th frame as PNG, for looking at it:
#   tools/preview.sh zero_a3.mpa [OUTDIR] [K] [SECONDS]
# The animation stands in for all thirteen names of the list, so it plays first.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
name=$1
out=${2:-/tmp/preview}
every=${3:-20}
seconds=${4:-60}
bin=${CONTRAIL:-$top/build/src/contrail}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Every file of the show: models, articulated models, pictures, terrain and fields.
cp "$top"/data/* "$tmp"/
for n in a1 a2 a3 a4 a5 a6 a7 a8 a9 aa ab ac ad; do cp "$top/data/$name" "$tmp/zero_$n.mpa"; done
rm -rf "$out" && mkdir -p "$out"
"$bin" --headless --data "$tmp" --seconds "$seconds" --every "$every" --dump "$out"
ls "$out" | wc -l
