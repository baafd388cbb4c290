#!/usr/bin/env bash
# Builds the web page and plays it in Debian's Chromium (headless, driven by
# puppeteer-core), against the headless runner of build/. Arguments go to the
# test: --screenshot PNG keeps a picture of the page after the shot.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages "${WEB_PACKAGES[@]}" "${BROWSER_TEST_PACKAGES[@]}"
# Node's own packages bring npm; Debian's npm is only for a bare nodejs.
command -v npm >/dev/null || install_packages npm
build_web
cd "$FLARNOX_ROOT/tests/web"
# puppeteer-core drives the browser that is installed; it never fetches one.
if [ ! node_modules/.package-lock.json -nt package-lock.json ]; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
fi
node browser_test.mjs "$FLARNOX_ROOT/build-web" "$FLARNOX_ROOT/build/flarnox-headless" \
  "$FLARNOX_ROOT/data" "$@"
