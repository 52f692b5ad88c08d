#!/usr/bin/env bash
# Starts the desktop program as a new user meets it, to try a journey by hand: a private X
# server (Xvfb), a window manager (openbox), an empty HOME, the release build. Drive it with
# xdotool, look with `import -window root shot.png`, read the clipboard with xclip.
#   scripts/try-desktop.sh [DISPLAY_NUMBER] [ARGUMENT...]   (default display :57)
# Prints the DISPLAY and the process ids; stop them with `kill PID` when done. The program's
# output goes to $HAND/quillamy.log; HAND defaults to /tmp/quillamy-try-NUMBER (wiped at each
# start). A display that answers already is someone else's: the script refuses it rather than
# drive another person's screen.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${QUILLAMY:-$root/build/release/bin/quillamy}"
number="${1:-57}"
[ "$#" -gt 0 ] && shift
hand="${HAND:-/tmp/quillamy-try-$number}"
[ -x "$program" ] || { echo "build the program first: $program" >&2; exit 1; }
export DISPLAY=":$number"
if xdpyinfo >/dev/null 2>&1 || [ -e "/tmp/.X$number-lock" ]; then
  echo "display $DISPLAY is in use: give another number" >&2
  exit 1
fi
rm -rf "$hand" && mkdir -p "$hand/home"
Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >"$hand/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
if ! kill -0 "$xvfb" 2>/dev/null || ! xdpyinfo >/dev/null 2>&1; then
  echo "the X server did not start (see $hand/xvfb.log)" >&2
  exit 1
fi
# The journey is not begun without a window manager (keys and dialogs behave otherwise).
# shellcheck source=window-manager.sh
. "$root/scripts/window-manager.sh"
if ! start_window_manager "$hand/openbox.log"; then
  kill "$xvfb" 2>/dev/null
  exit 1
fi
wm=$WM_PID
(cd "$hand" && HOME="$hand/home" QT_QPA_PLATFORM=xcb exec "$program" "$@") >"$hand/quillamy.log" 2>&1 &
app=$!
echo "DISPLAY=$DISPLAY HOME=$hand/home xvfb=$xvfb openbox=$wm quillamy=$app"
