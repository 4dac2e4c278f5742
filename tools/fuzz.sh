#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz build for a bounded time each; fails on any finding.
#   tools/fuzz.sh BUILD_DIR SECONDS
# fuzz_snapshot: snapshots fed to a running console; fuzz_load: the parsers alone (cartridge
# image, snapshot container, records), many thousand inputs a second; fuzz_rom: a few frames
# of every cartridge that loads; fuzz_kirorom: the ROM image reader. The work folder lies in
# the build folder and is removed.
set -euo pipefail
build=$1
seconds=${2:-60}
here=$(cd "$(dirname "$0")/.." && pwd)
# The corpus and logs of this run live in the build folder and go when it ends.
work=$(mktemp -d "$here/$build/fuzz-run.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/load" "$work/rom" "$work/snapshot" "$work/kirorom"
# Seeds: the public test cartridges when present and our own test programs.
roms=${PELINOR_TEST_ROMS:-$here/../shared/test-roms}
[ -d "$roms" ] && find "$roms" -name '*.nes' -size -300k -exec cp {} "$work/rom/" \;
[ -d "$here/build/asm" ] && cp "$here"/build/asm/*.nes "$work/rom/" 2>/dev/null || true
printf 'NES\032\001\001\000\000' > "$work/rom/header-only.nes"
opts=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 -print_final_stats=1)
# Each target gets its corpus folder as PELINOR_FUZZ_SEED_DIR, where it may write seeds of its own.
run() {  # name, corpus folder, extra options...
  local name=$1 corpus=$2
  shift 2
  echo "$name: ${seconds}s"
  (cd "$work" && PELINOR_FUZZ_SEED_DIR="$work/$corpus" "$here/$build/$name" "${opts[@]}" "$@" "$corpus") \
    > "$work/$name.log" 2>&1 || { tail -50 "$work/$name.log"; echo "$name found a fault"; exit 1; }
  grep -E "stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss)" "$work/$name.log"
}
run fuzz_snapshot snapshot
# The parsers' seeds are small: each cartridge cut to one program and one character bank
# (its own header bytes 6-15 kept) and the header-only file; inputs stay below the size of
# such a cartridge with a trainer, so that many thousand run a second. (Whole snapshots are
# fuzz_snapshot's.)
for rom in "$work"/rom/*.nes; do
  { printf 'NES\032\001\001'; dd if="$rom" bs=1 skip=6 count=10 2>/dev/null
    dd if="$rom" bs=16 skip=1 count=1536 2>/dev/null; } > "$work/load/$(basename "$rom")"
done
run fuzz_load load -max_len=25104
run fuzz_rom rom -max_len=131088
run fuzz_kirorom kirorom -max_len=65536
