#!/usr/bin/env bash
# quillamy-publish is linked with no display library: the drawing library (and the display
# libraries it brings along) is loaded only when a document has something drawn into pixels,
# and such a document still publishes its picture as other programs read it.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
samples="$2"
export XDG_CONFIG_HOME="$dir/config"
display='lib(cairo|pixman-1|X11|Xext|Xrender|xcb[^ ]*|Xau|Xdmcp)\.so'

ldd "$tool" > "$dir/ldd.txt" || fail "ldd: $(cat "$dir/ldd.txt")"
grep -E "$display" "$dir/ldd.txt" && fail "linked with display libraries"

printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0 One line of text.\\par}\n' > "$dir/line.rtf"
LD_DEBUG=files "$tool" "$dir/line.rtf" -o "$dir/line.pdf" > /dev/null 2> "$dir/loaded.txt" ||
  fail "publish a line: $(grep -v 'file=\|^ *[0-9]*:\s*$' "$dir/loaded.txt")"
grep -E "file=$display" "$dir/loaded.txt" && fail "a line of text loaded display libraries"
pdftotext "$dir/line.pdf" - | grep -q 'One line of text.' || fail "the line reads back: $(pdftotext "$dir/line.pdf" -)"

# The picture sample draws its picture into pixels on the way to the PDF.
LD_DEBUG=files "$tool" "$samples/picture.rvf" -o "$dir/picture.pdf" > /dev/null 2> "$dir/loaded.txt" ||
  fail "publish the picture: $(grep -v 'file=\|^ *[0-9]*:\s*$' "$dir/loaded.txt")"
grep -qE "file=libcairo\.so" "$dir/loaded.txt" || fail "the picture was drawn without the drawing library"
images=$(pdfimages -list "$dir/picture.pdf" | tail -n +3 | wc -l)
[ "$images" -ge 1 ] || fail "no picture in the PDF"
exit 0
