#!/usr/bin/env bash
# Runs every public test cartridge that reports through the $6000 protocol and prints
# a Markdown table row per cartridge: the result code and text, or why none came.
#   tools/accuracy.sh [PELINOR] [ROMS_DIR] [FRAMES]
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
pelinor=${1:-$here/build/pelinor}
roms=${2:-${PELINOR_TEST_ROMS:-$here/../shared/test-roms}}
frames=${3:-3600}
echo "| cartridge | outcome |"
echo "| --- | --- |"
find "$roms" -name '*.nes' | sort | while read -r rom; do
  rel=${rom#"$roms"/}
  out=$("$pelinor" run "$rom" --result --frames "$frames" 2>&1 | tr '\n' ' ' | sed 's/|/\\|/g; s/  */ /g')
  code=$?
  echo "| $rel | $out |"
done
