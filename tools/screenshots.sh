#!/usr/bin/env bash
# Takes the screen pictures of docs/images with a headless run of the app on a fresh data folder
# and a gallery folder of ROM images packed here from our own cartridges and, when they are
# there, a few of the public test cartridges.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "${PELINOR_JOBS:-4}" --target pelinor pelinor_defaultgame pelinor_asm
rm -rf build/docs-data build/docs-gallery
mkdir -p build/docs-gallery
roms=../shared/test-roms
for rom in build/asm/mmc3_scroll.nes $roms/ppu/spritecans.nes $roms/mappers/240pee-unrom.nes $roms/ppu/scroll.nes \
           $roms/cpu/nestest.nes; do
  [ -f "$rom" ] || continue
  ./build/pelinor pack "$rom" --out "build/docs-gallery/$(basename "$rom").jpg" >/dev/null
done
cp docs/images/default-game.png build/docs-gallery/holiday.png  # a picture that is no ROM image
./build/pelinor play --headless --data-dir build/docs-data --gallery build/docs-gallery --script tools/screenshots.txt
rm -rf build/docs-data build/docs-gallery
echo "Pictures written to docs/images/"
