#!/usr/bin/env bash
# Takes the pictures of the play screen in docs/images: the real window under Xvfb, with the
# keypad, playing our 2048 (moved by keys) and the public sprite test spritecans.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "${PELINOR_JOBS:-4}" --target pelinor pelinor_defaultgame
shoot() {
  rm -rf build/play-shots
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" \
    ./build/pelinor play --window 540x960 --data-dir build/play-shots --game "$1" --script "$2"
  rm -rf build/play-shots
}
shoot build/assets/2048.nes tools/play-screenshots-2048.txt
shoot "${PELINOR_TEST_ROMS:-../shared/test-roms}/ppu/spritecans.nes" tools/play-screenshots-spritecans.txt
echo "Pictures written to docs/images/play.png and docs/images/play-spritecans.png"
