#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz build for a bounded time each; fails on any finding.
#   tools/fuzz.sh BUILD_DIR SECONDS
set -euo pipefail
build=$1
seconds=${2:-60}
here=$(cd "$(dirname "$0")/.." && pwd)
# The corpus and logs of this run live in the build folder and go when it ends.
work=$(mktemp -d "$here/$build/fuzz-run.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/rom" "$work/snapshot"
# Seeds: the public test cartridges when present and our own test programs.
roms=${PELINOR_TEST_ROMS:-$here/../shared/test-roms}
[ -d "$roms" ] && find "$roms" -name '*.nes' -size -300k -exec cp {} "$work/rom/" \;
[ -d "$here/build/asm" ] && cp "$here"/build/asm/*.nes "$work/rom/" 2>/dev/null || true
printf 'NES\032\001\001\000\000' > "$work/rom/header-only.nes"
opts=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 -print_final_stats=1)
echo "fuzz_rom: ${seconds}s"
(cd "$work" && "$here/$build/fuzz_rom" "${opts[@]}" -max_len=131088 rom) > "$work/rom.log" 2>&1 ||
  { tail -50 "$work/rom.log"; echo "fuzz_rom found a fault"; exit 1; }
grep -E "stat::(number_of_executed_units|new_units_added|peak_rss)" "$work/rom.log"
echo "fuzz_snapshot: ${seconds}s"
(cd "$work" && PELINOR_FUZZ_SEED_DIR="$work/snapshot" "$here/$build/fuzz_snapshot" "${opts[@]}" snapshot) \
  > "$work/snapshot.log" 2>&1 ||
  { tail -50 "$work/snapshot.log"; echo "fuzz_snapshot found a fault"; exit 1; }
grep -E "stat::(number_of_executed_units|new_units_added|peak_rss)" "$work/snapshot.log"
echo "fuzz_kirorom: ${seconds}s"
mkdir -p "$work/kirorom"
(cd "$work" && PELINOR_FUZZ_SEED_DIR="$work/kirorom" "$here/$build/fuzz_kirorom" "${opts[@]}" -max_len=65536 kirorom) \
  > "$work/kirorom.log" 2>&1 ||
  { tail -50 "$work/kirorom.log"; echo "fuzz_kirorom found a fault"; exit 1; }
grep -E "stat::(number_of_executed_units|new_units_added|peak_rss)" "$work/kirorom.log"
