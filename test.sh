#!/usr/bin/env bash
# Installs what is missing, builds, and runs the tests: the unit suite offscreen, the end-to-end
# suite under Xvfb against a staged program directory, then the unit suite again with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

JOBS="${JOBS:-$(nproc)}"
scripts/install-deps.sh build

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$JOBS"
cmake --install build --prefix build/stage >/dev/null

export QT_QPA_PLATFORM=offscreen
(cd build && ctest -L unit --output-on-failure -j "$JOBS" --timeout 300)
(cd build && ctest -L e2e --output-on-failure --timeout 600 --no-tests=ignore)

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPELO_SANITIZE=ON \
    -DPELO_RUFFLE_DIR="$PWD/build/ruffle/node_modules/@ruffle-rs/ruffle" >/dev/null
cmake --build build-asan -j "$JOBS"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd build-asan && ctest -L unit --output-on-failure -j "$JOBS" --timeout 600)
echo "All tests passed."
