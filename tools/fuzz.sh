#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers on)
# and runs each for SECONDS (default 60) on a copy of its seed corpus.
#   tools/fuzz.sh [SECONDS] [TARGET...]      targets: surf mpa mpa_file options pict terrain field dynamodel
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(surf mpa mpa_file options pict terrain field dynamodel)

cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCONTRAIL_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target $(printf 'fuzz_%s ' "${targets[@]}")

for target in "${targets[@]}"; do
  corpus=$(mktemp -d)
  case $target in
    surf) cp tests/data/surf/* "$corpus"/ ;;
    mpa | mpa_file) cp data/*.mpa "$corpus"/ ;;
    options)
      # Real command lines, one argument a line.
      printf -- '-window\n-geometry\n640x480+10+20\n' >"$corpus/window"
      printf -- '--headless\n--frames\n3\n--dump\n/tmp/x\n--every\n2\n--size\n320x240\n' >"$corpus/headless"
      printf -- 'env=0x1200007\n-root\n-fps\n-delay\n20000\n' >"$corpus/hack"
      printf -- '--snapshot\nshot.png\n--at\n12.5\n--size=640x480\n--bpp\n8\n' >"$corpus/snapshot"
      printf -- '-p\n1234\n--data\n/usr/share/contrail\n--record\nx.mp4\n' >"$corpus/preview" ;;
    pict) cp tests/data/pict/* "$corpus"/; cp data/*.pct "$corpus"/ 2>/dev/null || true ;;
    terrain) cp tests/data/terrain/* "$corpus"/; cp data/*.ter "$corpus"/ 2>/dev/null || true ;;
    field) cp tests/data/field/*.fld "$corpus"/; cp data/*.fld "$corpus"/ 2>/dev/null || true ;;
    dynamodel) cp tests/data/dynamodel/*.dyn "$corpus"/; cp data/*.dyn "$corpus"/ 2>/dev/null || true ;;
  esac
  dict=()
  words=tests/fuzz/${target%_file}.dict  # the file target takes its format's words
  [ -f "$words" ] && dict=(-dict="$PWD/$words")
  echo "fuzz_$target: $seconds s"
  log=$(mktemp)
  status=0
  (cd "$(mktemp -d)" && "$OLDPWD/build-fuzz/tests/fuzz/fuzz_$target" "$corpus" "${dict[@]}" \
    -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1) >"$log" 2>&1 ||
    status=$?
  grep -E '^#[0-9]+' "$log" | tail -n 1  # the last status line: runs, coverage, corpus
  tail -n 12 "$log"
  rm -rf "$corpus" "$log"
  [ "$status" -eq 0 ] || { echo "fuzz_$target found a fault" >&2; exit 1; }
done
