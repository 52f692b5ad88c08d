#!/usr/bin/env bash
# paint-page from the outside: the image is as wide as asked and as tall as layout-dump says
# the document is, twice the resolution paints a larger image, text shows as dark pixels on
# the paper, and bad input gives one line on stderr and a failure.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
dump="$2"
samples="$3"

# Width, height and the number of dark pixels of a PNG, decoded with nothing but the standard
# library (8-bit grey, RGB or RGBA, every filter type). With "lines" also: the number of pixel
# rows holding a run of non-white pixels a quarter of the image wide or more, the number of pixel
# columns holding one a third of the image high or more (lines of a grid), and the dark pixels
# of the lower half.
png_info() {
  python3 - "$@" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
pos, idat, w, h, kind = 8, b'', 0, 0, 0
while pos < len(data):
    n, t = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if t == b'IHDR':
        w, h, depth, kind = struct.unpack('>IIBB', body[:10])
        assert depth == 8, 'depth %d' % depth
    elif t == b'IDAT':
        idat += body
    pos += 12 + n
bpp = {0: 1, 2: 3, 4: 2, 6: 4}[kind]
raw, stride, prev, dark, out = zlib.decompress(idat), w * bpp, bytearray(w * bpp), 0, 0
lines = len(sys.argv) > 2
hrows, vrun, vcols, low = 0, [0] * w, set(), 0
for y in range(h):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b, c = prev[i], (prev[i - bpp] if i >= bpp else 0)
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    run, across = 0, False
    for x in range(w):
        px = line[x * bpp:x * bpp + min(bpp, 3)]
        if sum(px) / len(px) < 100:
            dark += 1
            if y >= h // 2: low += 1
        if lines:
            ink = min(px) < 240
            run = run + 1 if ink else 0
            vrun[x] = vrun[x] + 1 if ink else 0
            if vrun[x] >= h // 3: vcols.add(x)
            across = across or run >= w // 4
    hrows += across
    prev = line
print(w, h, dark, *((hrows, len(vcols), low) if lines else ()))
PY
}

text='Painting shows every paragraph of the document the way the viewer shows it on the screen'
printf -- "-8 1 3\r\n0 1 0 0 0 0\r\n%s\r\n" "$text" > "$dir/para.rvf"
"$tool" "$dir/para.rvf" "$dir/para.png" --width 300 || fail "paint"
read -r w h dark < <(png_info "$dir/para.png") || fail "the PNG does not decode"
height=$("$dump" "$dir/para.rvf" --width 300 | head -1 | awk '{ print $8 }')
[ "$w" -eq 300 ] || fail "width $w"
[ "$h" -eq "$height" ] || fail "height $h, layout-dump says $height"
[ "$dark" -gt 500 ] || fail "only $dark dark pixels: no text painted?"
"$tool" "$dir/para.rvf" "$dir/double.png" --width 600 --dpi 192 || fail "192 dpi"
read -r w2 h2 dark2 < <(png_info "$dir/double.png")
[ "$w2" -eq 600 ] || fail "192 dpi: width $w2"
height2=$("$dump" "$dir/para.rvf" --width 600 --dpi 192 | head -1 | awk '{ print $8 }')
[ "$h2" -eq "$height2" ] && [ "$h2" -gt "$h" ] || fail "192 dpi: height $h2 for $h, layout-dump says $height2"
[ "$dark2" -gt $((3 * dark)) ] || fail "192 dpi: $dark2 dark pixels for $dark"
file "$dir/para.png" | grep -q 'PNG image data, 300 x' || fail "file: $(file "$dir/para.png")"
"$tool" "$samples/styles-and-lists.rvf" "$dir/sample.png" || fail "the sample document"
file "$dir/sample.png" | grep -q 'PNG image data, 640 x' || fail "default width: $(file "$dir/sample.png")"

# A document with tables: the long table's grid lines run across the image and down it, and its
# cells' text is painted (dark pixels in the lower half, where only the table is).
"$tool" "$samples/tables.rvf" "$dir/tables.png" > /dev/null 2> "$dir/err.txt" || fail "tables: $(cat "$dir/err.txt")"
read -r w h dark across down low < <(png_info "$dir/tables.png" lines) || fail "tables: the PNG does not decode"
height=$("$dump" "$samples/tables.rvf" --width 640 | head -1 | awk '{ print $8 }')
[ "$w" -eq 640 ] && [ "$h" -eq "$height" ] || fail "tables: $w x $h, layout-dump says $height high"
# 70 rows of cells, each with a top and a bottom border; the table's frame down both sides.
[ "$across" -ge 140 ] || fail "tables: only $across pixel rows with a line across the table"
[ "$down" -ge 2 ] || fail "tables: only $down pixel columns with a line down the table"
[ "$low" -gt 3000 ] || fail "tables: only $low dark pixels in the lower half: no cell text?"

head -c 4096 /dev/urandom > "$dir/noise.rvf"
for args in "$dir/noise.rvf $dir/o.png" "$dir/missing.rvf $dir/o.png" "$dir/para.rvf" \
            "$dir/para.rvf $dir/o.png --width -3" "$dir/para.rvf $dir/o.png --dpi 0" \
            "$dir/para.rvf $dir/o.png --height 3" "$dir/para.rvf $dir/no/such/dir/o.png"; do
  # shellcheck disable=SC2086
  "$tool" $args > /dev/null 2> "$dir/err.txt" && fail "accepted: $args"
  [ "$(wc -l < "$dir/err.txt")" -eq 1 ] || fail "stderr is not one line for: $args: $(cat "$dir/err.txt")"
done
echo ok
