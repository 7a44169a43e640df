#!/usr/bin/env bash
# Installs what is missing and runs the whole test suite twice: a warnings-as-errors build with
# the real-window test, and a build under AddressSanitizer and UndefinedBehaviorSanitizer; in
# between, the Debian package, the browser build and its page in headless Chromium and a short
# fuzzing run.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${WEB_PACKAGES[@]}"
command -v npm >/dev/null || install_missing npm

# Every source in the repository's format (.clang-format); clang-format -i mends a file.
find "$ROOT/src" "$ROOT/tests" "$ROOT/bench" -name node_modules -prune -o \
  \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run -Werror

run_suite() {
  local dir="$1"
  shift
  cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIIHDYTYS_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$(jobs)"
  (cd "$dir" && ctest --output-on-failure -j "$(jobs)")
}

run_suite "$ROOT/build/test"

# A packager's build: Release with the defaults (warnings not errors), which must build and pass.
cmake -S "$ROOT" -B "$ROOT/build/release" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$ROOT/build/release" -j "$(jobs)"
(cd "$ROOT/build/release" && ctest --output-on-failure -j "$(jobs)" -E '^(window|devices|RealTime|recording_window)')

# The one-command start passes its arguments to the game, and stdout is the game's alone.
version=$("$ROOT/scripts/play.sh" --version)
[ "$version" = "$(printf 'kiihdytys 1.0\nMIT License')" ] || {
  echo "scripts/play.sh --version printed '$version'" >&2
  exit 1
}

# The Debian package, built from a copy of the source, checked with lintian and run unpacked.
"$ROOT/tests/package/package_test.sh" "$ROOT"

# The page, built with Emscripten, played in headless Chromium against the golden pictures,
# at the desktop's size and on a phone by touch and with a pad; first its JavaScript, read by
# node for its syntax.
for script in "$ROOT"/web/*.js "$ROOT"/web/js/*.js "$ROOT"/src/platform/web/*.js \
  "$ROOT"/tests/web/*.mjs; do
  node --check "$script"
done
"$ROOT/scripts/web.sh"
(cd "$ROOT/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
# The replay tool of the first build plays the page's recording.
(cd "$ROOT/build/web" && KIIHDYTYS_REPLAY="$ROOT/build/test/src/kiihdytys-replay" \
  node "$ROOT/tests/web/e2e.mjs" "$ROOT/build/web/site")
(cd "$ROOT/build/web" && node "$ROOT/tests/web/touch.mjs" "$ROOT/build/web/site")

# Twenty seconds each of fuzzing the key streams, the career reader and the settings reader with
# clang's libFuzzer, from the kept inputs.
if command -v clang++ >/dev/null; then
  cmake -S "$ROOT" -B "$ROOT/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DKIIHDYTYS_FUZZ=ON -DKIIHDYTYS_BENCH=OFF >/dev/null
  cmake --build "$ROOT/build/fuzz" -j "$(jobs)" --target kiihdytys_fuzz kiihdytys_fuzz_career_reader \
    kiihdytys_fuzz_settings_reader
  (cd "$ROOT/build/fuzz" && UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure)
else
  echo "clang++ is missing: no fuzzing"
fi

# Last, so that the whole suite's summary closes the run.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite "$ROOT/build/sanitize" -DKIIHDYTYS_SANITIZE=ON -DKIIHDYTYS_BENCH=OFF
