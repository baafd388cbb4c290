#!/usr/bin/env bash
# Builds the game as a web page in build-web/ and serves it on 127.0.0.1:8000.
# The page works from any static file server; --build-only stops after building.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages "${WEB_PACKAGES[@]}"
build_web
[ "${1:-}" = "--build-only" ] && exit 0
echo "Play at http://127.0.0.1:8000/"
cd "$FLARNOX_ROOT/build-web"
exec python3 - <<'PY'
import http.server
http.server.SimpleHTTPRequestHandler.extensions_map[".wasm"] = "application/wasm"
http.server.ThreadingHTTPServer(("127.0.0.1", 8000), http.server.SimpleHTTPRequestHandler).serve_forever()
PY
