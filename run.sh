#!/usr/bin/env bash
# Builds the release build and runs the program's main job.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
export CCACHE_BASEDIR="$(cd .. && pwd)"
export CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
echo
echo "Расчёт примера examples/raft.rvpx программой RuvoltCalc (Ctrl+C останавливает расчёт):"
echo
build/bin/RuvoltCalc examples/raft.rvpx
