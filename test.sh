#!/usr/bin/env bash
# Builds the sanitizer build (ASan, UBSan, LSan) and runs every test, then runs the tests that start threads
# under ThreadSanitizer. Exit code is that of the first failure.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
export CCACHE_BASEDIR="$(cd .. && pwd)"
export CCACHE_NOHASHDIR=1
# A compiler cache kept from run to run grows to its default 5 GB, and on a small disk that is the space the
# links need: keep it to what two builds of the tree take (a caller may set its own size).
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-2G}"
if command -v ccache >/dev/null; then ccache --cleanup >/dev/null || true; fi
echo "Свободно на диске: $(df -h --output=avail . | tail -1 | tr -d ' ')"
BUILD=build/sanitize
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRV_SANITIZE=ON -DRV_WERROR=ON -DRV_BUILD_BENCH=OFF
cmake --build "$BUILD"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd "$BUILD" && ctest --output-on-failure -j "$(nproc)")

# ThreadSanitizer excludes AddressSanitizer, so it has a build of its own with only what the threaded tests need.
TSAN_BUILD=build/tsan
cmake -S . -B "$TSAN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRV_TSAN=ON -DRV_WERROR=ON -DRV_BUILD_BENCH=OFF
cmake --build "$TSAN_BUILD" --target common_thread_tests core_thread_tests app_thread_tests
for t in common_thread_tests core_thread_tests app_thread_tests; do
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp" "$TSAN_BUILD/bin/$t"
done
