#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it with the arguments given, e.g.
# scripts/play.sh --fullscreen or scripts/play.sh --continue. The build has a folder of its own
# (build/play), and says what it does on stderr: stdout is the game's.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing "${BUILD_PACKAGES[@]}" >&2
build="$ROOT/build/play"
cmake -S "$ROOT" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKIIHDYTYS_TESTS=OFF \
  -DKIIHDYTYS_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(jobs)" --target kiihdytys >&2
exec "$build/src/kiihdytys" "$@"
