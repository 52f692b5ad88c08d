#!/usr/bin/env bash
# Cells' own borders from another program's RTF: LibreOffice's table with a red box around one
# cell and a double rule under another, its cells sharing their edges. In the PDF no later line
# of another colour is drawn over the red box (mutool's trace of the page); our RTF of it keeps
# the box red on every side and leaves the shared edges to it (LibreOffice reads it back).
# Usage: quillamy_publish_borders_test.sh TOOL FIXTURE
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
fixture="$2"
for program in mutool python3; do
  command -v "$program" > /dev/null || { echo "$program is not installed: skipped"; exit 0; }
done
"$tool" "$fixture" -o "$dir/borders.pdf" 2> "$dir/err.txt" || fail "PDF: $(cat "$dir/err.txt")"
mutool trace "$dir/borders.pdf" > "$dir/trace.xml" 2> /dev/null || fail "mutool cannot read the PDF"
python3 - "$dir/trace.xml" << 'PY' || fail "the red box is drawn over"
import sys, xml.etree.ElementTree as ET
paths = []
for p in ET.parse(sys.argv[1]).iter("stroke_path"):
    points, segments = [], []
    for op in p:
        x, y = float(op.get("x", 0)), float(op.get("y", 0))
        if op.tag == "moveto":
            points = [(x, y)]
        elif op.tag == "lineto":
            segments.append((points[-1], (x, y)))
            points.append((x, y))
        elif op.tag == "closepath" and points:
            segments.append((points[-1], points[0]))
    paths.append((p.get("color"), float(p.get("linewidth")), segments))
red = [i for i, (c, w, s) in enumerate(paths) if c == "1 0 0"]
if not red:
    sys.exit("no red line")
first = red[0]
xs = [v[0] for s in paths[first][2] for v in s]
ys = [v[1] for s in paths[first][2] for v in s]
box = (min(xs), min(ys), max(xs), max(ys))
edges = [("x", box[0], box[1], box[3]), ("x", box[2], box[1], box[3]),
         ("y", box[1], box[0], box[2]), ("y", box[3], box[0], box[2])]
bad = []
for color, width, segments in paths[first + 1:]:
    if color == "1 0 0":
        continue
    for (x1, y1), (x2, y2) in segments:
        for axis, at, lo, hi in edges:
            if axis == "x" and abs(x1 - at) < 0.5 and abs(x2 - at) < 0.5:
                a, b = sorted((y1, y2))
            elif axis == "y" and abs(y1 - at) < 0.5 and abs(y2 - at) < 0.5:
                a, b = sorted((x1, x2))
            else:
                continue
            if min(b, hi) - max(a, lo) > 1:
                bad.append("%s line %s..%s at %s=%s" % (color, a, b, axis, at))
if bad:
    sys.exit("\n".join(bad))
PY
command -v soffice > /dev/null || { echo "soffice is not installed: the RTF read-back skipped"; exit 0; }
"$tool" "$fixture" --rtf "$dir/ours.rtf" 2> "$dir/err.txt" || fail "RTF: $(cat "$dir/err.txt")"
(cd "$dir" && HOME="$dir" soffice --headless --convert-to "html:HTML (StarWriter)" ours.rtf > /dev/null 2>&1)
[ -s "$dir/ours.html" ] || fail "LibreOffice did not read our RTF"
grep -o '<td[^>]*>' "$dir/ours.html" > "$dir/cells.txt"
[ "$(grep -c . "$dir/cells.txt")" -eq 6 ] || fail "not six cells: $(cat "$dir/cells.txt")"
sed -n 1p "$dir/cells.txt" | grep -q 'border: [^;]*solid #ff0000' || fail "the box is not red all round: $(sed -n 1p "$dir/cells.txt")"
sed -n 2p "$dir/cells.txt" | grep -q 'border-left: none' || fail "the cell beside the box draws over it: $(sed -n 2p "$dir/cells.txt")"
sed -n 3p "$dir/cells.txt" | grep -q 'border-top: none' || fail "the cell below the box draws over it: $(sed -n 3p "$dir/cells.txt")"
sed -n 5p "$dir/cells.txt" | grep -q 'border-top: none' || fail "the cell below the double rule draws over it: $(sed -n 5p "$dir/cells.txt")"
