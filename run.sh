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
echo "Собрано в build/bin:"
ls -1 build/bin
echo
echo "Пример проекта examples/example.rvpx, открытый через библиотеку RuvoltSaverLoader.so:"
echo
build/bin/print_project examples/example.rvpx
echo
echo "Программы и расчёта пока нет: собраны библиотеки, их тесты и замеры (./test.sh запускает тесты)."
