#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing "${BUILD_PACKAGES[@]}"
cmake -S "$ROOT" -B "$ROOT/build/release" -DCMAKE_BUILD_TYPE=Release -DKIIHDYTYS_TESTS=OFF \
  -DKIIHDYTYS_BENCH=OFF >/dev/null
cmake --build "$ROOT/build/release" -j "$(jobs)" --target kiihdytys
exec "$ROOT/build/release/src/kiihdytys"
