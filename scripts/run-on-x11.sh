#!/usr/bin/env bash
# Runs a program on a private X server (Xvfb) with a window manager (openbox), as a person's
# desktop runs it: real focus, activation and timing instead of Qt's offscreen platform.
#   scripts/run-on-x11.sh PROGRAM [ARGUMENT...]
set -euo pipefail
if [ "${1:-}" != "--on-display" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" --on-display "$@"
fi
shift
wm_log=$(mktemp)
wm=""
trap 'if [ -n "$wm" ]; then kill "$wm" 2>/dev/null || true; fi; rm -f "$wm_log"' EXIT
claimed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
# The window manager has claimed the screen once the root window names its check window. On a
# loaded machine that can take longer than a few seconds: up to a minute, unless it has ended.
# It has also ended at once, unable to open the display the server had just made ready (seen
# twice on a loaded machine): it is started again, three times at most.
for attempt in 1 2 3; do
  openbox --sm-disable >"$wm_log" 2>&1 &
  wm=$!
  for _ in $(seq 1 600); do
    if claimed; then break; fi
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.1
  done
  if claimed; then break; fi
  echo "the window manager ended (attempt $attempt): $(cat "$wm_log")" >&2
  kill "$wm" 2>/dev/null || true
  sleep 1
done
if ! claimed; then
  echo "the window manager did not start" >&2
  exit 1
fi
QT_QPA_PLATFORM=xcb "$@"
