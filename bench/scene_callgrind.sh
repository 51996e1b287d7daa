#!/usr/bin/env bash
# Instructions per frame of the reference scene (callgrind), in each submission order:
# only the frames themselves are counted (DrawSceneFrame), not the set-up.
#   bench/scene_callgrind.sh [path/to/scene_bench] [FRAMES=3] [BITS=16]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$top/build/bench/scene_bench}
frames=${2:-3}
bits=${3:-16}
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for order in far-first near-first shuffled two-places; do
  valgrind --tool=callgrind --callgrind-out-file="$tmp/out" --toggle-collect='*DrawSceneFrame*' \
    "$bin" --bits "$bits" --order "$order" --draw-only "$frames" >/dev/null 2>"$tmp/log"
  total=$(sed -n 's/^==[0-9]*== Collected : \([0-9]*\).*/\1/p' "$tmp/log")
  [ -n "$total" ] || { echo "callgrind gave no count:" >&2; cat "$tmp/log" >&2; exit 1; }
  awk -v o="$order" -v t="$total" -v f="$frames" -v b="$bits" \
    'BEGIN { printf "reference %-10s %2d bits: %6.2f M instructions per frame\n", o, b, t / f / 1e6 }'
done
