#!/usr/bin/env bash
# Runs a program on a private X server (Xvfb) with a window manager (openbox), as a person's
# desktop runs it: real focus, activation and timing instead of Qt's offscreen platform.
#   scripts/run-on-x11.sh PROGRAM [ARGUMENT...]
set -euo pipefail
if [ "${1:-}" != "--on-display" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" --on-display "$@"
fi
shift
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true' EXIT
# The window manager has claimed the screen once the root window names its check window.
for _ in $(seq 1 200); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then break; fi
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { echo "the window manager did not start" >&2; exit 1; }
QT_QPA_PLATFORM=xcb "$@"
