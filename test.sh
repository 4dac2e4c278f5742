#!/usr/bin/env bash
# Builds Pelinor and runs every test: the Release build, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer (with a play session left with a key held),
# the threaded tests and a play session under ThreadSanitizer,
# and a bounded fuzzing run. The whole run is bounded in time: PELINOR_TEST_MINUTES (default 60).
set -euo pipefail
cd "$(dirname "$0")"
limit=${PELINOR_TEST_MINUTES:-60}
if [ -z "${PELINOR_TEST_BOUNDED:-}" ]; then
  export PELINOR_TEST_BOUNDED=1
  status=0
  timeout -k 30 "${limit}m" "$0" "$@" || status=$?
  [ "$status" -eq 124 ] && echo "test.sh: stopped after the limit of $limit minutes" >&2
  exit "$status"
fi

./tools/install-deps.sh
# At most 4 jobs unless PELINOR_JOBS says otherwise: the machine may be shared, and CI has 2 cores.
jobs=${PELINOR_JOBS:-$(nproc)}
[ -z "${PELINOR_JOBS:-}" ] && [ "$jobs" -gt 4 ] && jobs=4
fuzz_seconds=${PELINOR_FUZZ_SECONDS:-60}
roms=()
[ -n "${PELINOR_TEST_ROMS:-}" ] && roms=(-DPELINOR_TEST_ROMS="$PELINOR_TEST_ROMS")

# Configures a build folder; cmake's own output is shown only when it fails.
configure() {
  local dir=$1 out
  shift
  if ! out=$(cmake -S . -B "$dir" "$@" "${roms[@]}" 2>&1); then
    echo "$out" >&2
    echo "test.sh: cmake could not configure $dir" >&2
    return 1
  fi
}

echo "== Release build and tests"
configure build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== The real window under Xvfb"
rm -rf build/window-data build/screens/window-list.png build/screens/window-settings.png
mkdir -p build/screens
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" \
  ./build/pelinor play --data-dir build/window-data --script tests/screens/window.txt
test -s build/screens/window-list.png
test -s build/screens/window-settings.png
rm -rf build/window-data
echo "Window screenshots: build/screens/window-list.png, build/screens/window-settings.png"

echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer"
configure build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELINOR_SANITIZE=ON -DPELINOR_BENCH=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== A play session left with a key held, under AddressSanitizer"
rm -rf build-asan/play-data
SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  timeout 120 build-asan/pelinor play --headless --data-dir build-asan/play-data --game build-asan/assets/2048.nes \
  --script tests/screens/play-session.txt
rm -rf build-asan/play-data

echo "== Threaded tests under ThreadSanitizer"
configure build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELINOR_TSAN=ON -DPELINOR_BENCH=OFF
cmake --build build-tsan -j "$jobs" --target test_base test_console test_screens pelinor pelinor_defaultgame
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
timeout 300 build-tsan/tests/test_base
timeout 300 build-tsan/tests/test_console --gtest_filter='TwoConsoles.*:NES.*:DebugPort*'
# The play screen's threads: frames, the sound device (SDL's dummy driver), the keypad's
# repeat ticks, and the workers of save, load and quick save.
SDL_AUDIODRIVER=dummy timeout 300 build-tsan/tests/test_screens \
  --gtest_filter='PlaySession.*:GameScreenTest.*:ButtonTableTest.*:AudioManagerTest.*'
rm -rf build-tsan/play-data
SDL_AUDIODRIVER=dummy timeout 120 build-tsan/pelinor play --headless --data-dir build-tsan/play-data \
  --game build-tsan/assets/2048.nes --script tests/screens/play-session.txt
rm -rf build-tsan/play-data
unset TSAN_OPTIONS

if command -v clang++ >/dev/null; then
  echo "== Fuzzing the parsers, the console, snapshot loading and the ROM image reader for ${fuzz_seconds}s each"
  configure build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPELINOR_FUZZ=ON -DPELINOR_TESTS=OFF -DPELINOR_BENCH=OFF
  cmake --build build-fuzz -j "$jobs" --target fuzz_load fuzz_rom fuzz_snapshot fuzz_kirorom
  ./tools/fuzz.sh build-fuzz "$fuzz_seconds"
else
  echo "clang++ not found: fuzzing skipped"
fi
echo "All tests passed."
