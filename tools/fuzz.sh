#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers on)
# and runs each for SECONDS (default 60) on a copy of its seed corpus.
#   tools/fuzz.sh [SECONDS] [TARGET...]      targets: surf mpa pict terrain field dynamodel
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(surf mpa pict terrain field dynamodel)

cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCONTRAIL_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target $(printf 'fuzz_%s ' "${targets[@]}")

for target in "${targets[@]}"; do
  corpus=$(mktemp -d)
  case $target in
    surf) cp tests/data/surf/* "$corpus"/ ;;
    mpa) cp data/*.mpa "$corpus"/ ;;
    pict) cp tests/data/pict/* "$corpus"/; cp data/*.pct "$corpus"/ 2>/dev/null || true ;;
    terrain) cp tests/data/terrain/* "$corpus"/; cp data/*.ter "$corpus"/ 2>/dev/null || true ;;
    field) cp tests/data/field/*.fld "$corpus"/; cp data/*.fld "$corpus"/ 2>/dev/null || true ;;
    dynamodel) cp tests/data/dynamodel/*.dyn "$corpus"/; cp data/*.dyn "$corpus"/ 2>/dev/null || true ;;
  esac
  dict=()
  [ -f "tests/fuzz/$target.dict" ] && dict=(-dict="$PWD/tests/fuzz/$target.dict")
  echo "fuzz_$target: $seconds s"
  log=$(mktemp)
  status=0
  (cd "$(mktemp -d)" && "$OLDPWD/build-fuzz/tests/fuzz/fuzz_$target" "$corpus" "${dict[@]}" \
    -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1) >"$log" 2>&1 ||
    status=$?
  tail -n 12 "$log"
  rm -rf "$corpus" "$log"
  [ "$status" -eq 0 ] || { echo "fuzz_$target found a fault" >&2; exit 1; }
done
