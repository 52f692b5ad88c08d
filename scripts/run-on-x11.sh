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
WM_PID=""
trap 'if [ -n "$WM_PID" ]; then kill "$WM_PID" 2>/dev/null || true; fi; rm -f "$wm_log"' EXIT
# shellcheck source=window-manager.sh
. "$(dirname "${BASH_SOURCE[0]}")/window-manager.sh"
start_window_manager "$wm_log" || exit 1
QT_QPA_PLATFORM=xcb "$@"
