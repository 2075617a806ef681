#!/usr/bin/env bash
# Runs a command on the current X display under a window manager, as a user's desktop has one:
# maximizing, placement, stacking and focus are the window manager's work, and a bare X
# server (Xvfb) does none of it. Starts openbox when no window manager runs there yet, waits
# until it has taken the screen, and stops it again after the command.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGUMENTS...]" >&2; exit 2; }
[ -n "${DISPLAY:-}" ] || { echo "$0: no DISPLAY" >&2; exit 2; }

# A running manager names its check window on the root window (EWMH). The question has a
# time limit: a server that stops answering must fail the test, not hang the run.
managed() { [[ $(timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]]; }

started=""
if ! managed; then
  # A loaded machine may keep it from reaching a display that has just started: try again.
  for _ in 1 2 3; do
    openbox --sm-disable >/dev/null 2>&1 &
    started=$!
    for _ in $(seq 100); do
      managed && break
      kill -0 "$started" 2>/dev/null || break
      sleep 0.1
    done
    managed && break
    kill "$started" 2>/dev/null || true
    wait "$started" 2>/dev/null || true
    started=""
    sleep 0.2
  done
  [ -n "$started" ] || { echo "$0: openbox did not take the screen" >&2; exit 1; }
fi

status=0
"$@" || status=$?
if [ -n "$started" ]; then
  kill "$started" 2>/dev/null || true
  wait "$started" 2>/dev/null || true
fi
exit "$status"
