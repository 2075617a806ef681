#!/usr/bin/env bash
# Runs the tests of a build folder on the current display: every test in a process of its
# own, in parallel (ctest), then the window and view tests again as one process, where a test
# that leaves the application in a bad state (an event loop told to end, a window left
# modal) makes the tests after it fail.
set -euo pipefail
build=${1:?usage: $0 BUILD_FOLDER [JOBS]}
jobs=${2:-$(nproc)}
ctest --test-dir "$build" --output-on-failure -j "$jobs"
echo "view_tests as one process:"
(cd "$build" && ./view_tests --gtest_brief=1)
