#!/usr/bin/env bash
# Documents other programs wrote, published as PDF and read back with pdfimages, pdftotext and qpdf:
# - AbiWord's picture scaled to 99 % across only keeps its proportions (both resolutions alike);
# - pandoc's rule under a table's heading row (a border without a width) is drawn;
# - LibreOffice's XHTML heading with an empty <span/> does not make the text after it a heading;
# - pandoc's bulleted list nested under a numbered item after a numbered one shows bullets;
# - pandoc's bold and italic in a face that is not installed (Helvetica) keep their faces.
# Usage: quillamy_publish_other_programs_test.sh TOOL RTF_DIR HTML_DIR
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
rtf="$2"
html="$3"
for program in pdffonts pdfimages pdftotext qpdf; do
  command -v "$program" > /dev/null || { echo "$program is not installed: skipped"; exit 0; }
done
publish() { "$tool" "$1" -o "$2" 2> "$dir/err.txt" || fail "$1: $(cat "$dir/err.txt")"; }

publish "$rtf/abiword_picture.rtf" "$dir/picture.pdf"
read -r xppi yppi < <(pdfimages -list "$dir/picture.pdf" | awk 'NR == 3 { print $13, $14 }')
[ -n "$xppi" ] || fail "no picture in the published page"
awk -v x="$xppi" -v y="$yppi" 'BEGIN { exit !(x - y <= 2 && y - x <= 2 && x >= 70 && x <= 75) }' ||
  fail "the picture is shown at $xppi x $yppi ppi, not at its goal size (about 72 ppi both ways)"

publish "$rtf/pandoc_tables.rtf" "$dir/table.pdf"
lines=$(qpdf --qdf --object-streams=disable "$dir/table.pdf" - | grep -a -c ' l$')
[ "$lines" -ge 3 ] || fail "pandoc's heading rule is not drawn ($lines line segments)"

publish "$html/libreoffice_xhtml_heading.html" "$dir/heading.pdf"
height() {
  pdftotext -bbox "$dir/heading.pdf" - |
    awk -v w="$1" -F'"' '$0 ~ ">" w "</word>" { print $6 - $4; exit }'
}
heading=$(height Findings)
text=$(height Plain)
[ -n "$heading" ] && [ -n "$text" ] || fail "words missing: $(pdftotext "$dir/heading.pdf" - | head -3)"
awk -v h="$heading" -v t="$text" 'BEGIN { exit !(t < h * 0.8) }' ||
  fail "the text after the heading is as tall as the heading ($text pt against $heading pt)"

publish "$html/pandoc_mixed_lists.html" "$dir/lists.pdf"
pdftotext -layout "$dir/lists.pdf" "$dir/lists.txt"
for line in "1\. +One" "1\. +Inner number" "2\. +Two" "o +Inner bullet" "o +Second bullet" "3\. +Three" "1\. +Numbered again"; do
  grep -Eq "^ *$line *\$" "$dir/lists.txt" || fail "no line \"$line\": $(cat "$dir/lists.txt")"
done
publish "$rtf/pandoc_from_markdown.rtf" "$dir/styles.pdf"
pdffonts "$dir/styles.pdf" > "$dir/fonts.txt"
for style in Bold Italic; do
  grep -q -- "-$style " "$dir/fonts.txt" || fail "no $style face: $(cat "$dir/fonts.txt")"
done
echo "ok"
