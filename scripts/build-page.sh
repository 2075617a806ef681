#!/usr/bin/env bash
# Builds the web page: the web module (scripts/build-web.sh) and, bundled with three.js, the
# page's code, styles and language files, web/kaln3d.js and web/kaln3d.html (the page
# "Export as web page" fills), into OUT (default web/dist).
# Usage: scripts/build-page.sh [OUT]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-web/dist}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! bash scripts/build-web.sh >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
node web/build.mjs --module build/web --out "$out" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
