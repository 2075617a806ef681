#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb, 1600 × 1000) with a window manager on it,
# then stops both. ctest starts each window test this way: tests run side by side on one
# desktop would take the focus and the top of the stack from each other, as no user's
# windows do.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGUMENTS...]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)

# Listing a test program's tests needs no display.
for a in "$@"; do
  [ "$a" = --gtest_list_tests ] && exec "$@"
done

numberfile=$(mktemp)
# Xvfb picks a free display number itself and writes it once it accepts connections.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$numberfile" >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -f "$numberfile"
}
trap cleanup EXIT
for _ in $(seq 250); do
  [ -s "$numberfile" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "$0: Xvfb did not start" >&2; exit 1; }
  sleep 0.02
done
[ -s "$numberfile" ] || { echo "$0: Xvfb gave no display" >&2; exit 1; }
DISPLAY=:$(tr -d '[:space:]' <"$numberfile")
export DISPLAY
# On a loaded machine the new server may take a moment to answer.
for _ in $(seq 250); do
  timeout 5 xprop -root _NET_SUPPORTED >/dev/null 2>&1 && break
  sleep 0.02
done
status=0
bash "$here/with-window-manager.sh" "$@" || status=$?
exit "$status"
