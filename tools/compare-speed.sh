#!/usr/bin/env bash
# Frames per second of two builds side by side: the runs alternate, so both meet the same
# load of a shared machine, pinned to one core when taskset is there.
#   tools/compare-speed.sh BEFORE/pelinor AFTER/pelinor ROM [RUNS] [FRAMES] [CORE]
# Prints the median and the best of RUNS runs of `pelinor run ROM --frames FRAMES --bench` for
# each, and the median of the ratios of the runs made one after the other (which the load of
# the moment affects least).
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "usage: $0 BEFORE AFTER ROM [RUNS] [FRAMES] [CORE]" >&2
  exit 64
fi
before=$1 after=$2 rom=$3 runs=${4:-9} frames=${5:-3000} core=${6:-}
pin=()
if [ -n "$core" ] && command -v taskset > /dev/null; then pin=(taskset -c "$core"); fi
one() { "${pin[@]}" "$1" run "$rom" --frames "$frames" --bench | cut -d' ' -f1; }
b=() a=()
for _ in $(seq "$runs"); do
  b+=("$(one "$before")")
  a+=("$(one "$after")")
done
stats() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {printf "%s %s", v[int((NR + 1) / 2)], v[NR]}'; }
read -r bm bb <<< "$(stats "${b[@]}")"
read -r am ab <<< "$(stats "${a[@]}")"
ratios=()
for i in "${!a[@]}"; do ratios+=("$(awk -v x="${a[$i]}" -v y="${b[$i]}" 'BEGIN {printf "%.3f", x / y}')"); done
read -r rm _ <<< "$(stats "${ratios[@]}")"
echo "$(basename "$rom"): before median $bm best $bb fps, after median $am best $ab fps, median ratio $rm"
