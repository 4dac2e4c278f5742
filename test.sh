#!/usr/bin/env bash
# Builds Pelinor and runs every test: the Release build, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded fuzzing run.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
jobs=${PELINOR_JOBS:-$(nproc)}
fuzz_seconds=${PELINOR_FUZZ_SECONDS:-60}

echo "== Release build and tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== The real window under Xvfb"
rm -f build/screens/window-startup.png
mkdir -p build/screens
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" \
  ./build/pelinor play --data-dir build/window-data --script tests/stage/window.txt
test -s build/screens/window-startup.png
rm -rf build/window-data
echo "Window screenshot: build/screens/window-startup.png"

echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELINOR_SANITIZE=ON -DPELINOR_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

if command -v clang++ >/dev/null; then
  echo "== Fuzzing the cartridge loader and the console for ${fuzz_seconds}s"
  cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPELINOR_FUZZ=ON -DPELINOR_TESTS=OFF -DPELINOR_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs" --target fuzz_rom fuzz_snapshot fuzz_kirorom
  ./tools/fuzz.sh build-fuzz "$fuzz_seconds"
else
  echo "clang++ not found: fuzzing skipped"
fi
echo "All tests passed."
