#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers on, runs every test, then builds
# the fuzz targets alone and runs each for a few seconds. Both builds use clang, which compiles
# the sanitized debug build in half the time gcc takes; the editor's own build (run.sh) and the
# package use the system's default compiler.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DVP_SANITIZE=ON -DVP_BUILD_TESTS=ON -DVP_STRICT_WARNINGS=ON
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs"

cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVP_BUILD_TESTS=OFF -DVP_BUILD_FUZZ=ON -DVP_SANITIZE=ON
cmake --build build/fuzz -j "$jobs" --target vp_fuzzers
ctest --test-dir build/fuzz --output-on-failure -j "$jobs"
