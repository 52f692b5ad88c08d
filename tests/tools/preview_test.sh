#!/usr/bin/env bash
# preview from the outside, on Qt's offscreen platform: the dialog's picture, Print sending the
# previewed pages to a PDF file that other programs read, and bad input refused.
set -u
tool="$1"
samples="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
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

head -c 4096 /dev/urandom > "$dir/noise.rvf"
for args in "$dir/noise.rvf" "$dir/missing.rvf" "" "$doc --colour red"; do
  # shellcheck disable=SC2086
  "$tool" $args > /dev/null 2> "$dir/err.txt" && fail "accepted: $args"
  grep -q '^preview: ' "$dir/err.txt" || fail "no reason for: $args: $(cat "$dir/err.txt")"
done
exit 0
