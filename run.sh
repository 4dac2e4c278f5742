#!/usr/bin/env bash
# Builds Pelinor and starts the app in its window:
#   ./run.sh              the app (on a machine without a display: a headless tour of it
#                         through assets/scripts/demo.txt, screenshots in build/screens/)
#   ./run.sh GAME.nes     runs the cartridge headless for 10 seconds of frames (601 frames)
#                         and writes its last picture to build/GAME.png
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "${PELINOR_JOBS:-$(nproc)}" --target pelinor
if [ $# -ge 1 ] && [ "${1#-}" = "$1" ]; then
  rom=$1
  shift
  if [ ! -f "$rom" ]; then
    echo "usage: ./run.sh [GAME.nes]   (no cartridge at $rom)" >&2
    exit 64
  fi
  png="build/$(basename "${rom%.*}").png"
  ./build/pelinor run "$rom" --frames 601 --png "$png" "$@"
  echo "Last picture written to $png"
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display (\$DISPLAY and \$WAYLAND_DISPLAY are empty): running the app headless through assets/scripts/demo.txt."
  rm -rf build/screens build/demo-data
  mkdir -p build/screens
  ./build/pelinor play --headless --data-dir build/demo-data --script assets/scripts/demo.txt "$@"
  echo "Screenshots written to $(pwd)/build/screens/:"
  ls -1 build/screens/
  exit 0
fi
exec ./build/pelinor play "$@"
