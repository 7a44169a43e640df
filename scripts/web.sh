#!/usr/bin/env bash
# Builds the game for the browser into build/web/site (index.html, kiihdytys.js,
# kiihdytys.wasm, the manifest, the service worker and the icons), a folder any static web
# server can serve. With --serve [PORT] it then serves
# it on http://127.0.0.1:PORT/ (8000 by default) until stopped.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing "${WEB_PACKAGES[@]}"
use_debian_emscripten

build="$ROOT/build/web"
emcmake cmake -S "$ROOT" -B "$build" -DKIIHDYTYS_WEB=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(jobs)"
site="$build/site"
echo "The page: $site ($(du -k "$site/kiihdytys.wasm" | cut -f1) KiB wasm," \
  "$(du -k "$site/kiihdytys.js" | cut -f1) KiB js)"

if [ "${1:-}" = "--serve" ]; then
  port="${2:-8000}"
  echo "Serving on http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
fi
