#!/usr/bin/env bash
# Installs what is missing, builds Vellumpad and starts it with the files given as arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVP_BUILD_TESTS=OFF
cmake --build build/release -j "$jobs" --target vellumpad vellumpad-highlight
exec build/release/src/app/vellumpad "$@"
