#!/usr/bin/env bash
# ui-shots from the outside, on Qt's offscreen platform: one entry in one language gives one PNG
# of the dialog's client size that is not a blank area; bad arguments are refused with a reason.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
export QT_QPA_PLATFORM=offscreen

"$tool" --help | grep -q '^usage: ui-shots OUTDIR' || fail "--help"
"$tool" "$dir/out" --lang German --only TfrmColor > "$dir/list.txt" 2> "$dir/err.txt" || fail "run: $(cat "$dir/err.txt")"
[ "$(ls "$dir/out")" = "TfrmColor.German.png" ] || fail "files: $(ls "$dir/out")"
# The popup's client area: 156 pixels wide, as its model lays its buttons out.
python3 - "$dir/out/TfrmColor.German.png" <<'PY' || fail "the picture"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "no PNG"
pos, idat, ihdr = 8, b"", None
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR": ihdr = struct.unpack(">IIBBBBB", body)
    if kind == b"IDAT": idat += body
    pos += 12 + length
width, height, depth, colour = ihdr[:4]
assert width == 156, f"width {width}"
assert 150 < height < 200, f"height {height}"
assert depth == 8 and colour in (2, 6), f"depth {depth} colour type {colour}"
bpp = 3 if colour == 2 else 4
raw, stride, rows, prev = zlib.decompress(idat), width * bpp, [], bytearray(width * bpp)
for y in range(height):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b, c = prev[i], prev[i - bpp] if i >= bpp else 0
        p = a + b - c
        pred = {0: 0, 1: a, 2: b, 3: (a + b) // 2,
                4: min((abs(p - a), 0, a), (abs(p - b), 1, b), (abs(p - c), 2, c))[2]}[f]
        line[i] = (line[i] + pred) & 255
    rows.append(bytes(line)); prev = line
pixels = {r[i:i + 3] for r in rows for i in range(0, stride, bpp)}
assert len(pixels) >= 20, f"only {len(pixels)} colours: blank"
PY
grep -q "TfrmColor.German.png 156 " "$dir/list.txt" || fail "list: $(cat "$dir/list.txt")"

# The document window with the ruler over a table cell: a picture of the whole main window.
"$tool" "$dir/doc" --lang "English (US)" --only TEditorForm-RulerInTableCell > "$dir/doc.txt" 2> "$dir/err.txt" ||
  fail "document window: $(cat "$dir/err.txt")"
read -r _ w h < "$dir/doc.txt"
[ "$w" -ge 600 ] && [ "$h" -ge 400 ] || fail "document window size: $(cat "$dir/doc.txt")"
# A whole document window with a colour drop-down open, mirrored in Persian.
"$tool" "$dir/win" --lang Persian --only DocumentWindowBackColor > "$dir/win.txt" 2> "$dir/err.txt" ||
  fail "window: $(cat "$dir/err.txt")"
[ "$(ls "$dir/win")" = "DocumentWindowBackColor.Persian.png" ] || fail "window files: $(ls "$dir/win")"
grep -Eq "DocumentWindowBackColor.Persian.png (9[0-9][0-9]|[1-9][0-9]{3}) " "$dir/win.txt" ||
  fail "window list: $(cat "$dir/win.txt")"

# The program's own windows: the main window with two documents, the welcome screen 355 wide
# and at least its design's 245 high (German captions need more lines), the About box; the
# print preview at least its minimum 600 x 200.
for shot in TMainForm-TwoDocuments TWelcomeForm TSplashForm TfrmRVPreview; do
  "$tool" "$dir/prog" --lang German --only "$shot" > "$dir/prog.txt" 2> "$dir/err.txt" || fail "$shot: $(cat "$dir/err.txt")"
  read -r file w h < "$dir/prog.txt"
  [ "$(basename "$file")" = "$shot.German.png" ] && [ -s "$file" ] || fail "$shot: $(cat "$dir/prog.txt")"
  case "$shot" in
    TMainForm-*) [ "$w" -ge 600 ] && [ "$h" -ge 400 ] ;;
    TWelcomeForm) [ "$w" -eq 355 ] && [ "$h" -ge 245 ] ;;
    TfrmRVPreview) [ "$w" -ge 600 ] && [ "$h" -ge 200 ] ;;
    *) [ "$w" -ge 200 ] && [ "$h" -ge 100 ] ;;
  esac || fail "$shot size: $(cat "$dir/prog.txt")"
done

for args in "" "$dir/x --only NoSuchDialog" "$dir/x --lang Klingon" "$dir/x --colour red"; do
  # shellcheck disable=SC2086
  "$tool" $args > /dev/null 2> "$dir/err.txt" && fail "accepted: $args"
  grep -q '^ui-shots: ' "$dir/err.txt" || fail "no reason for: $args: $(cat "$dir/err.txt")"
done
exit 0
