#!/usr/bin/env bash
# Measures recordings of play (docs/recordings.md quotes what it prints): the size of an hour's
# recording of monkey careers played at a person's pace, and the wall time the replay tool takes
# to play an hour of it headless. A Release build of its own.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing "${BUILD_PACKAGES[@]}" libbenchmark-dev googletest libgtest-dev
cmake -S "$ROOT" -B "$ROOT/build/bench" -DCMAKE_BUILD_TYPE=Release -DKIIHDYTYS_WERROR=ON >/dev/null
cmake --build "$ROOT/build/bench" -j "$(jobs)" --target kiihdytys-recording-measure
"$ROOT/build/bench/bench/kiihdytys-recording-measure"
