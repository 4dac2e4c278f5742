#!/usr/bin/env bash
# Takes the screen pictures of docs/images with a headless run of the app on a fresh data folder.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "${PELINOR_JOBS:-4}" --target pelinor
rm -rf build/docs-data
./build/pelinor play --headless --data-dir build/docs-data --script tools/screenshots.txt
rm -rf build/docs-data
echo "Pictures written to docs/images/"
