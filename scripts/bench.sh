#!/usr/bin/env bash
# Builds and runs the benchmarks (not part of the test suite).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing "${BUILD_PACKAGES[@]}" libbenchmark-dev googletest libgtest-dev
cmake -S "$ROOT" -B "$ROOT/build/bench" -DCMAKE_BUILD_TYPE=Release -DKIIHDYTYS_WERROR=ON >/dev/null
cmake --build "$ROOT/build/bench" -j "$(jobs)" --target kiihdytys_bench
"$ROOT/build/bench/bench/kiihdytys_bench" "$@"
