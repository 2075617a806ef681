#!/usr/bin/env bash
# Builds the web module (build/web/kaln_web.js and kaln_web.wasm) and its tests with Debian's
# emscripten. Usage: scripts/build-web.sh [-j N]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=8
if [ "${1:-}" = "-j" ] && [ -n "${2:-}" ]; then jobs=$2; fi
# Debian's emscripten looks for its JavaScript packages there when Node is not Debian's own.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Nothing from the host's pkg-config (zstd) may reach the web build.
export PKG_CONFIG_LIBDIR=/nonexistent PKG_CONFIG_PATH=
emcmake cmake -S . -B build/web -G Ninja -DKALN_WEB=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/web -j "$jobs"
