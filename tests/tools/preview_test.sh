#!/usr/bin/env bash
# preview from the outside, on Qt's offscreen platform: the dialog's picture, Print sending the
# previewed pages to a PDF file that other programs read, controls it cannot show named on
# stderr, and bad input refused.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
samples="$2"
export QT_QPA_PLATFORM=offscreen

doc="$samples/styles-and-lists.rvf"
"$tool" --help | grep -q '^usage: preview FILE' || fail "--help"
"$tool" "$doc" --shot "$dir/shot.png" 2> "$dir/err.txt" || fail "shot: $(cat "$dir/err.txt")"
[ "$(head -c 8 "$dir/shot.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "the shot is no PNG"
[ -e "$dir/out.pdf" ] && fail "a PDF without Print"

"$tool" "$doc" --pdf "$dir/out.pdf" --print 2> "$dir/err.txt" || fail "print: $(cat "$dir/err.txt")"
qpdf --check "$dir/out.pdf" > "$dir/qpdf.txt" 2>&1 || fail "qpdf: $(cat "$dir/qpdf.txt")"
pdftotext "$dir/out.pdf" - | grep -q 'Styles and lists' || fail "the printed PDF lacks the title"
pdftotext "$dir/out.pdf" - | grep -q 'Numbered items count themselves' || fail "the printed PDF lacks the list"

# Every sample opens, tables, pictures and links too.
for sample in tables picture scripts-and-links; do
  "$tool" "$samples/$sample.rvf" --shot "$dir/$sample.png" 2> "$dir/err.txt" || fail "$sample: $(cat "$dir/err.txt")"
  [ -s "$dir/$sample.png" ] || fail "$sample: no picture"
done

# The pages have the document's margins: an RTF file's page setup (2 inches left, 1 inch top),
# else the publisher's 10 millimetres; inside them the document's own margins, as quillamy-publish
# places the text (183 and 77, 36 and 34 points there). The first word's left and top edges show them.
printf '{\\rtf1\\ansi\\margl2880\\margr720\\margt1440\\margb720 Margins first\\par}' > "$dir/margins.rtf"
printf 'Margins first\n' > "$dir/margins.txt"
for input in margins.rtf:183:75 margins.txt:36:32; do
  IFS=: read -r name left top <<< "$input"
  rm -f "$dir/m.pdf"
  "$tool" "$dir/$name" --pdf "$dir/m.pdf" --print 2> "$dir/err.txt" || fail "$name: $(cat "$dir/err.txt")"
  pdftotext -bbox "$dir/m.pdf" "$dir/m.html" || fail "$name: pdftotext"
  python3 - "$dir/m.html" "$left" "$top" <<'PY' || fail "$name: margins"
import re, sys
words = re.findall(r'<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>Margins</word>', open(sys.argv[1]).read())
assert words, "no word"
x, y = map(float, words[0])
left, top = float(sys.argv[2]), float(sys.argv[3])
assert abs(x - left) < 3, f"left edge {x}, expected {left}"
assert abs(y - top) < 4, f"top edge {y}, expected {top}"
PY
done

# A document with a button (an RVF control record, written by hand: a button's class with
# properties no control reads here): the pages have an empty place for it, and the preview
# says so as the publisher does, once, naming the file; a document without one gets no warning.
printf '0 1 0 0 0 0\nBefore the button\n-5 3 0 0 0 0 0\n\nTButton\n00\n0 1 0 0 0 0\nAfter the button\n' \
  > "$dir/button.rvf"
"$tool" "$dir/button.rvf" --pdf "$dir/button.pdf" --print 2> "$dir/err.txt" || fail "button: $(cat "$dir/err.txt")"
want="preview: warning: $dir/button.rvf: the document's controls (buttons, edit boxes) are left out:"
[ "$(grep -cF "$want" "$dir/err.txt")" = 1 ] || fail "no warning of the button: $(cat "$dir/err.txt")"
pdftotext "$dir/button.pdf" - | grep -q 'After the button' || fail "the text around the button is lost"
"$tool" "$doc" --shot "$dir/again.png" 2> "$dir/err.txt" || fail "shot: $(cat "$dir/err.txt")"
grep -q warning "$dir/err.txt" && fail "a warning without controls: $(cat "$dir/err.txt")"

head -c 4096 /dev/urandom > "$dir/noise.rvf"
for args in "$dir/noise.rvf" "$dir/missing.rvf" "" "$doc --colour red"; do
  # shellcheck disable=SC2086
  "$tool" $args > /dev/null 2> "$dir/err.txt" && fail "accepted: $args"
  grep -q '^preview: ' "$dir/err.txt" || fail "no reason for: $args: $(cat "$dir/err.txt")"
done
exit 0
