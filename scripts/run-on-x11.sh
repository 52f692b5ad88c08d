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
openbox --sm-disable >"$wm_log" 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true; rm -f "$wm_log"' EXIT
# The window manager has claimed the screen once the root window names its check window. On a
# loaded machine that can take longer than a few seconds: up to a minute, unless it has ended.
for _ in $(seq 1 600); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then break; fi
  kill -0 "$wm" 2>/dev/null || break
  sleep 0.1
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  echo "the window manager did not start: $(cat "$wm_log")" >&2
  exit 1
fi
QT_QPA_PLATFORM=xcb "$@"
