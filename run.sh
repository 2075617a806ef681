#!/usr/bin/env bash
# Builds KALN 3D (Release) and starts it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target kaln3d
exec build/release/kaln3d "$@"
