#!/usr/bin/env bash
# Builds the sanitizer build (ASan, UBSan, LSan) and runs every test. Exit code is ctest's.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
export CCACHE_BASEDIR="$(cd .. && pwd)"
export CCACHE_NOHASHDIR=1
BUILD=build/sanitize
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRV_SANITIZE=ON -DRV_WERROR=ON -DRV_BUILD_BENCH=OFF
cmake --build "$BUILD"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$BUILD"
ctest --output-on-failure -j "$(nproc)"
