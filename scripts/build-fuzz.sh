#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, with AddressSanitizer and UndefinedBehaviorSanitizer as the fuzz runs
# use them, and runs each one briefly on its seeds, so that a change that breaks them fails CI. The long runs are
# made by hand (outside/fuzz/CMakeLists.txt and dxf/fuzz/CMakeLists.txt say how).
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$(cd .. && pwd)"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-2G}"
BUILD=build/fuzz
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++-14 -DRV_FUZZ=ON \
  -DRV_SANITIZE=ON -DRV_BUILD_BENCH=OFF -DBUILD_TESTING=OFF
cmake --build "$BUILD" --target fuzz_dxf_open fuzz_project_open fuzz_dxf_import

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# New inputs go into the first folder given, so it is a scratch one; the seeds follow it.
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/seeds" "$WORK/dxf_open" "$WORK/dxf_import" "$WORK/project_open"
cp examples/*.rvpx "$WORK/seeds/"
"$BUILD/bin/fuzz_dxf_open" -runs=3000 -max_len=65536 -seed=1 "$WORK/dxf_open" dxf/tests/data
"$BUILD/bin/fuzz_dxf_import" -runs=3000 -max_len=65536 -seed=1 "$WORK/dxf_import" dxf/tests/data
"$BUILD/bin/fuzz_project_open" -runs=3000 -max_len=65536 -seed=1 "$WORK/project_open" "$WORK/seeds"
