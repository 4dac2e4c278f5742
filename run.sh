#!/usr/bin/env bash
# Builds Pelinor and starts the app in its window:
#   ./run.sh              the app on its game library (the very first start installs our own
#                         game, 2048, and offers the tutorial)
#   ./run.sh GAME.nes     the app playing that cartridge: copied into the games folder first
#                         (with a picture from a few seconds of play; a different game of the
#                         same name there keeps its name, the copy gets a free one)
# On a machine without a display the app runs headless instead: a tour of its screens through
# assets/scripts/demo.txt (screenshots in build/screens/), or ten seconds of the cartridge with
# its last picture in build/GAME.png.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "${PELINOR_JOBS:-$(nproc)}" --target pelinor pelinor_defaultgame
display=1
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then display=0; fi
if [ $# -ge 1 ] && [ "${1#-}" = "$1" ]; then
  rom=$1
  shift
  if [ ! -f "$rom" ]; then
    echo "usage: ./run.sh [GAME.nes]   (no cartridge at $rom)" >&2
    exit 64
  fi
  if [ $display = 1 ]; then exec ./build/pelinor play --game "$rom" "$@"; fi
  png="build/$(basename "${rom%.*}").png"
  echo "No display (\$DISPLAY and \$WAYLAND_DISPLAY are empty): playing $rom headless for ten seconds."
  printf 'expect-object GameScreen\nwait 10\nscreenshot %s\n' "$png" > build/run-game.txt
  ./build/pelinor play --headless --game "$rom" --script build/run-game.txt "$@"
  echo "Last picture written to $png"
  exit 0
fi
if [ $display = 0 ]; then
  echo "No display (\$DISPLAY and \$WAYLAND_DISPLAY are empty): running the app headless through assets/scripts/demo.txt."
  rm -rf build/screens build/demo-data
  mkdir -p build/screens
  ./build/pelinor play --headless --data-dir build/demo-data --script assets/scripts/demo.txt "$@"
  echo "Screenshots written to $(pwd)/build/screens/:"
  ls -1 build/screens/
  exit 0
fi
exec ./build/pelinor play "$@"
