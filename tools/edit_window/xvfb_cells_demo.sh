#!/usr/bin/env bash
# A person's session with edit-window on a virtual X display: click into the first cell of a
# table, type, Tab to the next cells and type there, save with Ctrl+S, and keep a screenshot.
#   xvfb_cells_demo.sh EDIT_WINDOW RVF_TOOL OUT_DIR
# Needs Xvfb (xvfb-run), xdotool, xwd and python3. Prints the saved document's text
# records and leaves OUT_DIR/cells.png and OUT_DIR/cells.rvf.
set -eu
if [ "${1:-}" = "--on-display" ]; then
  shift
  session=1
fi
tool="$1"
rvf_tool="$2"
out="$3"

if [ -z "${session:-}" ]; then
mkdir -p "$out"
cat > "$out/cells.html" <<'HTML'
<html><body><table border="1">
<tr><td>a</td><td>b</td></tr>
<tr><td>c</td><td>d</td></tr>
</table><p>after the table</p></body></html>
HTML
rm -f "$out/cells.rvf"
xvfb-run -a -s '-screen 0 1024x768x24' "$0" --on-display "$tool" "$rvf_tool" "$out"
[ -s "$out/cells.rvf" ] || { echo "not saved" >&2; exit 1; }
"$rvf_tool" dump "$out/cells.rvf"
exit 0
fi

# On the virtual display.
"$tool" "$out/cells.html" -o "$out/cells.rvf" &
pid=$!
win="$(xdotool search --sync --onlyvisible --name 'edit-window')"
xdotool windowfocus --sync "$win"
# The table is the first thing in the document: its first cell lies near the top-left corner.
# A person's pace: the window settles before the click, and a cell opens before typing.
sleep 0.5
xdotool mousemove --window "$win" 40 14 click 1
sleep 0.5
xdotool type --delay 30 ' one'
xdotool key Tab
sleep 0.5
xdotool type --delay 30 ' two'
xdotool key Tab
sleep 0.5
xdotool type --delay 30 ' three'
xwd -root -silent > "$out/cells.xwd"
python3 - "$out/cells.xwd" "$out/cells.png" <<'PY'
# A 24- or 32-bit TrueColor window dump as PNG.
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
h = struct.unpack(">25I", data[:100])
size, width, height, order, bpp, line, ncolors = h[0], h[4], h[5], h[7], h[11], h[12], h[19]
if bpp not in (24, 32):
    sys.exit("unexpected pixel size %d" % bpp)
step = bpp // 8
pixels = data[size + 12 * ncolors:]
rows = []
for y in range(height):
    row = pixels[y * line:y * line + step * width]
    if order == 0:  # least significant byte first: B G R (X)
        rgb = bytes(c for i in range(0, len(row), step) for c in (row[i + 2], row[i + 1], row[i]))
    else:
        rgb = bytes(c for i in range(0, len(row), step) for c in row[i + step - 3:i + step])
    rows.append(b"\0" + rgb)
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b"")
open(sys.argv[2], "wb").write(png)
PY
xdotool key ctrl+s
for _ in $(seq 50); do
  [ -s "$out/cells.rvf" ] && break
  sleep 0.1
done
kill "$pid"
wait "$pid" 2> /dev/null || true
