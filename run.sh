#!/usr/bin/env bash
# Builds KALN 3D (Release) and starts it with the given arguments, in the caller's folder:
# a file named relative to it is found there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/scripts/install-deps.sh"
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build/release" --target kaln3d
exec "$here/build/release/kaln3d" "$@"
