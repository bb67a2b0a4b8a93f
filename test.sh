#!/usr/bin/env bash
# Installs what is missing, builds every program of the tree (the program, the tests and their
# tools, the fuzz targets' seed runners and the benchmark programs) with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test. The benchmarks are only built, so that none
# breaks unseen; their figures come from a Release tree (bench/CMakeLists.txt). Exits non-zero on
# any failure.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test
jobs="$(nproc)"
build="${MARBOTANE_TEST_BUILD:-build/asan}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DMARBOTANE_SANITIZE=ON -DMARBOTANE_TESTS=ON -DMARBOTANE_BENCH=ON -DMARBOTANE_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 600
