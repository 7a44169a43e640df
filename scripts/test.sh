#!/usr/bin/env bash
# Installs what is missing and runs the whole test suite twice: a warnings-as-errors build with
# the real-window test, and a build under AddressSanitizer and UndefinedBehaviorSanitizer.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

run_suite() {
  local dir="$1"
  shift
  cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIIHDYTYS_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$(jobs)"
  (cd "$dir" && ctest --output-on-failure -j "$(jobs)")
}

run_suite "$ROOT/build/test"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite "$ROOT/build/sanitize" -DKIIHDYTYS_SANITIZE=ON -DKIIHDYTYS_BENCH=OFF
