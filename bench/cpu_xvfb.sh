#!/usr/bin/env bash
# The screen saver's processor use on a real clock: `contrail -window` under Xvfb for
# SECONDS (default 30) of wall time, playing the show; prints the process's user + system
# time as a share of one core.
#   bench/cpu_xvfb.sh [path/to/contrail] [SECONDS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$top/build/src/contrail}
seconds=${2:-30}
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 1; }
display=":$((100 + RANDOM % 100))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
sleep 1
start=$(date +%s.%N)
DISPLAY=$display "$bin" -window --data "$top/data" &
saver=$!
sleep "$seconds"
ticks=$(awk '{print $14 + $15}' "/proc/$saver/stat")
hz=$(getconf CLK_TCK)
end=$(date +%s.%N)
kill -TERM "$saver"
wait "$saver" || true
awk -v t="$ticks" -v hz="$hz" -v s="$start" -v e="$end" \
  'BEGIN { cpu = t / hz; wall = e - s; printf "cpu %.2f s over %.2f s wall: %.1f %% of one core\n", cpu, wall, 100 * cpu / wall }'
