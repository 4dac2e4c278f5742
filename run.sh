#!/usr/bin/env bash
# Builds Pelinor and starts the app in its window:
#   ./run.sh              the app on its game library (the very first start installs our own
#                         game, 2048, and offers the tutorial); on a machine without a display
#                         a headless tour of it through assets/scripts/demo.txt, screenshots in
#                         build/screens/
#   ./run.sh GAME.nes     plays the cartridge in the app's window (copied into the games folder
#                         first when it is elsewhere, with a picture from a few seconds of play
#                         for the game list; a different game of the same name there is kept and
#                         the copy becomes GAME-2.nes); without a display it plays it headless
#                         for 10 seconds and writes the screen to build/GAME.png
set -euo pipefail
# A cartridge path is taken from where the script was started.
rom=""
if [ $# -ge 1 ] && [ "${1#-}" = "$1" ]; then
  rom=$1
  shift
  [ -f "$rom" ] && rom=$(realpath "$rom")
fi
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "${PELINOR_JOBS:-$(nproc)}" --target pelinor pelinor_defaultgame
if [ -n "$rom" ]; then
  if [ ! -f "$rom" ]; then
    echo "usage: ./run.sh [GAME.nes]   (no cartridge at $rom)" >&2
    exit 64
  fi
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    name=$(basename "${rom%.*}")
    echo "No display (\$DISPLAY and \$WAYLAND_DISPLAY are empty): playing $rom headless for 10 seconds."
    printf 'expect-object GameScreen\nwait 10\nscreenshot build/%s.png\nquit\n' "$name" > build/run-game.txt
    ./build/pelinor play --headless --data-dir build/run-data --game "$rom" --script build/run-game.txt --stats "$@"
    echo "The screen after 10 seconds written to build/$name.png"
    exit 0
  fi
  exec ./build/pelinor play --game "$rom" "$@"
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
