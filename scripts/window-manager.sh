# Sourced by the scripts that run the desktop on a private X server (run-on-x11.sh,
# try-desktop.sh): starts the window manager on $DISPLAY and waits until it has claimed the
# screen, the moment the root window names its check window.
#   start_window_manager LOG   (openbox's output goes to LOG; its process id to WM_PID)
# On a loaded machine the claim can take longer than a few seconds: up to a minute each time,
# unless openbox has ended. It has also ended at once, unable to open the display the server
# had just made ready (seen twice on a loaded machine): it is started again, three times at
# most. Answers 1, with each failure's message on standard error, when none claimed the screen.
window_manager_claimed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
start_window_manager() {
  local log="$1" attempt
  for attempt in 1 2 3; do
    openbox --sm-disable >"$log" 2>&1 &
    WM_PID=$!
    for _ in $(seq 1 600); do
      if window_manager_claimed; then return 0; fi
      kill -0 "$WM_PID" 2>/dev/null || break
      sleep 0.1
    done
    if window_manager_claimed; then return 0; fi
    echo "the window manager ended (attempt $attempt): $(cat "$log")" >&2
    kill "$WM_PID" 2>/dev/null || true
    sleep 1
  done
  echo "the window manager did not start" >&2
  return 1
}
