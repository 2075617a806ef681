#!/usr/bin/env bash
# Builds KALN 3D and runs every test: the whole suite in a normal build, then the core
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer, then the web module and
# the core tests built for WebAssembly under Node; last, that the sources keep the project's
# formatting.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test -j "$jobs"
# The window tests need an X server and a window manager, as a user's desktop has: without
# a display they get a virtual one with openbox on it. The off-screen rendering tests need
# none (they use an EGL surfaceless context).
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1600x1000x24" \
    bash scripts/with-window-manager.sh bash scripts/run-tests.sh build/test "$jobs"
else
  bash scripts/with-window-manager.sh bash scripts/run-tests.sh build/test "$jobs"
fi

# The installed program, from a scratch prefix, finds its own files there.
bash scripts/install-test.sh build/test

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKALN_SANITIZE=ON -DKALN_CORE_ONLY=ON >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"

# The web build, compared with the desktop build above (its kaln3d and core tests).
bash scripts/build-web.sh -j "$jobs"
ctest --test-dir build/web --output-on-failure -j "$jobs"

bash scripts/check-format.sh
