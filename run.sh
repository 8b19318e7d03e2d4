#!/usr/bin/env bash
# Builds the release build and runs the program's main job.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
export CCACHE_BASEDIR="$(cd .. && pwd)"
export CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
# With a display the program opens the example in its window; without one (or before the program is built) the
# example is calculated by the command-line tool.
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" && -x build/bin/RuvoltPro ]]; then
  exec build/bin/RuvoltPro examples/raft.rvpx
fi
echo
echo "Расчёт примера examples/raft.rvpx программой RuvoltCalc (Ctrl+C останавливает расчёт):"
echo
build/bin/RuvoltCalc examples/raft.rvpx
