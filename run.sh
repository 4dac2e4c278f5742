#!/usr/bin/env bash
# Builds Pelinor and runs a cartridge headless for 10 seconds of frames (601 frames),
# writing its last picture as a PNG beside it (into build/ for the default cartridge and
# for cartridges in the shared folder, which this never writes into).
#   ./run.sh GAME.nes
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target pelinor
rom=${1:-${PELINOR_TEST_ROMS:-../shared/test-roms}/ppu/spritecans.nes}
if [ ! -f "$rom" ]; then
  echo "usage: ./run.sh GAME.nes   (no cartridge at $rom)" >&2
  exit 64
fi
# The picture goes beside the cartridge, except for the default one, for cartridges in the
# shared folder (../shared, and the test cartridges' folder when PELINOR_TEST_ROMS names it)
# and where the folder cannot be written: then into build/.
png="${rom%.*}.png"
romdir=$(cd "$(dirname "$rom")" && pwd -P)
inside() { [ -n "$2" ] && { [ "$1" = "$2" ] || [ "${1#"$2"/}" != "$1" ]; }; }
shared=$(cd .. && pwd -P)/shared
roms=$( [ -n "${PELINOR_TEST_ROMS:-}" ] && cd "$PELINOR_TEST_ROMS" 2>/dev/null && pwd -P || true)
if [ $# -eq 0 ] || inside "$romdir" "$shared" || inside "$romdir" "$roms" || [ ! -w "$romdir" ]; then
  png="build/$(basename "${rom%.*}").png"
fi
shift || true
./build/pelinor run "$rom" --frames 601 --png "$png" "$@"
echo "Last picture written to $png"
