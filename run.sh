#!/usr/bin/env bash
# Builds Pelinor and runs a cartridge headless for 10 seconds of frames (601 frames),
# writing its last picture as a PNG beside it.
#   ./run.sh GAME.nes
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target pelinor
rom=${1:-../shared/test-roms/ppu/spritecans.nes}
if [ ! -f "$rom" ]; then
  echo "usage: ./run.sh GAME.nes   (no cartridge at $rom)" >&2
  exit 64
fi
png="${rom%.*}.png"
if [ ! -w "$(dirname "$rom")" ]; then png="build/$(basename "${rom%.*}").png"; fi
shift || true
./build/pelinor run "$rom" --frames 601 --png "$png" "$@"
echo "Last picture written to $png"
