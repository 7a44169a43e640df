#!/usr/bin/env bash
# Renders the README's pictures from the game itself: the replay tool plays
# docs/images/screens.txt, and each 640x200 shot is scaled to 4:3 with nearest pixels, as F12
# writes the window's picture; then the page, built, is shot on a phone in headless Chromium
# (tests/web/touch.mjs --phone-shot).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing "${BUILD_PACKAGES[@]}" imagemagick
cmake -S "$ROOT" -B "$ROOT/build/release" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$ROOT/build/release" -j "$(jobs)" --target kiihdytys-replay
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$work" && "$ROOT/build/release/src/kiihdytys-replay" "$ROOT/docs/images/screens.txt" >/dev/null)
for shot in "$work"/*.png; do
  convert "$shot" -filter point -resize '1280x960!' -strip "$ROOT/docs/images/$(basename "$shot")"
  echo "docs/images/$(basename "$shot")"
done
"$ROOT/scripts/web.sh" >/dev/null
(cd "$ROOT/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
(cd "$ROOT/build/web" &&
  node "$ROOT/tests/web/touch.mjs" "$ROOT/build/web/site" --phone-shot "$ROOT/docs/images/phone.png" >/dev/null)
echo "docs/images/phone.png"
