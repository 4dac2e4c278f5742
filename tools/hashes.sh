#!/usr/bin/env bash
# Prints a hash of every delivered frame and of every sample pair for each public test
# cartridge and our own test programs, so that a change meant to keep the output
# bit-identical (a speed-up, say) can be checked: run before and after, then diff.
#   tools/hashes.sh [PELINOR] [FRAMES] > hashes.txt
# The test cartridges are read from $PELINOR_TEST_ROMS, by default ../shared/test-roms.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
pelinor=${1:-$here/build/pelinor}
frames=${2:-600}
roms=${PELINOR_TEST_ROMS:-$here/../shared/test-roms}
{ find "$roms" -name '*.nes' 2>/dev/null; ls "$here"/build/asm/*.nes 2>/dev/null; } | sort |
while read -r rom; do
  out=$("$pelinor" run "$rom" --frames "$frames" --frame-hash --audio-hash --press 100-130:start,300-320:a 2>&1 |
        grep -E 'hash|crashed' | tr '\n' ' ')
  echo "$(basename "$rom") $out"
done
