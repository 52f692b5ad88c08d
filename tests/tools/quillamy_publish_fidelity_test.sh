#!/usr/bin/env bash
# Documents other programs wrote keep what they hold when published, read back with programs
# we did not write (pdftotext, pdffonts, pdfimages, qpdf, pandoc, LibreOffice). One case per run:
#   words     pandoc's Czech and Polish RTF wraps only between words
#   links     "#name" links jump to their place (GoTo), never name a local file; the exports keep them
#   pictures  a JPEG stays a JPEG (its own bytes, once) in the PDF and the exports, a PNG a PNG
#   wide      LibreOffice's tables of percent width stay inside the page
#   rowgroup  AbiWord's first row defined inside the list paragraph's group keeps its columns
#   spacing   lines spaced exactly 24 pt are 24 pt apart
#   faces     every face in the PDF is an embedded TrueType face and no words overlap
#   pairs     mathematical letters written as two negative \u are drawn
#   looselist a list item of two paragraphs has its number once
#   nested    LibreOffice reads our RTF of a nested table with the inner table inside its cell
#   korean    Korean text gets a face
#   wmf       LibreOffice's Windows metafile is drawn at its goal size, scaled
# Usage: quillamy_publish_fidelity_test.sh TOOL DATA_DIR CASE
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
data="$2"
case="$3"
need() {
  for program in "$@"; do
    command -v "$program" > /dev/null || { echo "$program is not installed: skipped"; exit 0; }
  done
}
publish() { "$tool" "$@" 2> "$dir/err.txt" || fail "$1: $(cat "$dir/err.txt")"; }
# Words of a PDF with their boxes: "xMin yMin xMax yMax word" per line.
words() {
  pdftotext -bbox "$1" - | sed -n 's/.*xMin="\([^"]*\)" yMin="\([^"]*\)" xMax="\([^"]*\)" yMax="\([^"]*\)">\(.*\)<\/word>/\1 \2 \3 \4 \5/p'
}

case "$case" in
words)
  need pdftotext
  publish "$data/pandoc_czech.rtf" -o "$dir/czech.pdf"
  tr -s ' \n' '\n\n' < "$data/czech.md" | sed 's/\xc2\xa0/\n/g' | grep -v '^#*$' | sort -u > "$dir/source.txt"
  pdftotext "$dir/czech.pdf" - | tr -s ' \n\f' '\n\n\n' | sed 's/\xc2\xa0/\n/g' | grep -v '^$' | sort -u > "$dir/shown.txt"
  [ "$(grep -c . "$dir/shown.txt")" -ge 20 ] || fail "too few words: $(cat "$dir/shown.txt")"
  broken=$(comm -13 "$dir/source.txt" "$dir/shown.txt")
  [ -z "$broken" ] || fail "words broken at line ends: $broken"
  [ "$(pdftotext "$dir/czech.pdf" - | grep -c .)" -ge 8 ] || fail "the paragraphs did not wrap"
  ;;
links)
  need qpdf pdftotext pandoc
  for input in libreoffice_links.html libreoffice_links.rtf; do
    publish "$data/$input" -o "$dir/links.pdf"
    grep -aq "$data" "$dir/links.pdf" && fail "$input: the PDF names the input's folder"
    qpdf --json "$dir/links.pdf" > "$dir/links.json"
    grep -q '"/URI": "u:https://example.org/harbour"' "$dir/links.json" || fail "$input: the web address is lost"
    grep '"/URI"' "$dir/links.json" | grep -q '#' && fail "$input: a place in the document became an address"
    grep -q '"/D": "/moorings"' "$dir/links.json" || fail "$input: no jump to the place"
    grep -q '"/nowhere"' "$dir/links.json" && fail "$input: a jump to a place that does not exist"
    # The page that shows the place (LibreOffice's RTF starts it on a new page).
    n=1
    until pdftotext -f $n -l $n "$dir/links.pdf" - 2> /dev/null | grep -q "Moorings are on"; do
      n=$((n + 1))
      [ $n -le 3 ] || fail "$input: the place is not shown"
    done
    page=$(qpdf --show-pages "$dir/links.pdf" | sed -n "s/^page $n: \\([0-9]*\\) 0 R/\\1/p")
    grep -A1 '"/moorings": \[' "$dir/links.json" | grep -q "\"$page 0 R\"" ||
      fail "$input: the destination is not on the page of the place (page $n, object $page)"
  done
  # LibreOffice's bookmark on the second page: the link on the first jumps there.
  need mutool
  publish "$data/libreoffice_bookmark.rtf" -o "$dir/bookmark.pdf"
  qpdf --json "$dir/bookmark.pdf" > "$dir/bookmark.json"
  grep -q '"/D": "/tides"' "$dir/bookmark.json" || fail "no jump to the bookmark"
  page=$(qpdf --show-pages "$dir/bookmark.pdf" | sed -n 's/^page 2: \([0-9]*\) 0 R/\1/p')
  mutool show "$dir/bookmark.pdf" trailer/Root/Dests/tides > "$dir/dest.txt" 2>&1
  grep -q "^\[ *$page 0 R" "$dir/dest.txt" || fail "the bookmark's destination is not on page 2: $(cat "$dir/dest.txt")"
  publish "$data/libreoffice_links.html" --html "$dir/links_out.html"
  grep -q "$data" "$dir/links_out.html" && fail "the HTML export names the input's folder"
  pandoc -f html -t native "$dir/links_out.html" > "$dir/html.native"
  grep -q '"#moorings"' "$dir/html.native" || fail "the HTML export lost the link: $(cat "$dir/html.native")"
  grep -qi 'name="moorings"\|id="moorings"' "$dir/links_out.html" || fail "the HTML export has no anchor"
  publish "$data/libreoffice_links.html" --rtf "$dir/links_out.rtf"
  grep -q "$data" "$dir/links_out.rtf" && fail "the RTF export names the input's folder"
  need soffice
  (cd "$dir" && HOME="$dir" soffice --headless --convert-to "html:HTML (StarWriter)" links_out.rtf > /dev/null 2>&1)
  grep -q 'href="#moorings"' "$dir/links_out.html" || fail "LibreOffice reads no link to the place from our RTF"
  grep -qi 'name="moorings"' "$dir/links_out.html" || fail "LibreOffice reads no bookmark from our RTF"
  ;;
pictures)
  need cmp pdfimages
  jpeg_size=$(stat -c %s "$data/photo.jpg")
  for input in abiword_pictures.rtf pictures.html; do
    # The PDF shows the photo twice from one image that is the photo's own JPEG data.
    publish "$data/$input" -o "$dir/pictures.pdf"
    pdfimages -list "$dir/pictures.pdf" | tail -n +3 > "$dir/images.txt"
    [ "$(awk '$9 == "jpeg"' "$dir/images.txt" | wc -l)" -eq 2 ] || fail "$input: the photo is not shown twice as JPEG: $(cat "$dir/images.txt")"
    [ "$(awk '$9 == "jpeg" { print $11 }' "$dir/images.txt" | sort -u | wc -l)" -eq 1 ] ||
      fail "$input: the photo is more than one image: $(cat "$dir/images.txt")"
    mkdir -p "$dir/extracted"
    pdfimages -j "$dir/pictures.pdf" "$dir/extracted/image"
    cmp -s "$dir/extracted/image-000.jpg" "$data/photo.jpg" || fail "$input: the PDF's JPEG is not the photo's own bytes"
    rm -rf "$dir/extracted"
    size=$(stat -c %s "$dir/pictures.pdf")
    [ "$size" -lt $((jpeg_size + 20000)) ] || fail "$input: a PDF of $size bytes for a JPEG of $jpeg_size"
  done
  # The HTML export writes the photo once, as its own file, wherever it came from.
  mkdir "$dir/from_html"
  publish "$data/pictures.html" --html "$dir/from_html/pictures.html"
  [ "$(find "$dir/from_html" -name '*.jpg' | wc -l)" -eq 1 ] || fail "the page's export wrote: $(ls "$dir/from_html")"
  cmp -s "$(find "$dir/from_html" -name '*.jpg')" "$data/photo.jpg" || fail "the page's JPEG is not the photo's own bytes"
  publish "$data/abiword_pictures.rtf" --html "$dir/pictures.html"
  jpegs=$(find "$dir" -maxdepth 1 -name '*.jpg' | wc -l)
  pngs=$(find "$dir" -maxdepth 1 -name '*.png' | wc -l)
  [ "$jpegs" -eq 1 ] && [ "$pngs" -eq 1 ] || fail "the HTML export wrote $jpegs JPEG and $pngs PNG files: $(ls "$dir")"
  cmp -s "$(find "$dir" -maxdepth 1 -name '*.jpg')" "$data/photo.jpg" || fail "the JPEG file is not the photo's own bytes"
  [ "$(grep -o '<img [^>]*\.jpg' "$dir/pictures.html" | wc -l)" -eq 2 ] || fail "the page does not show the JPEG twice"
  publish "$data/abiword_pictures.rtf" --rtf "$dir/pictures.rtf"
  [ "$(grep -o '\\jpegblip' "$dir/pictures.rtf" | wc -l)" -eq 2 ] || fail "the RTF export has no \\jpegblip pictures"
  [ "$(grep -o '\\pngblip' "$dir/pictures.rtf" | wc -l)" -eq 1 ] || fail "the RTF export has no \\pngblip picture"
  size=$(stat -c %s "$dir/pictures.rtf")
  [ "$size" -lt 60000 ] || fail "the RTF export is $size bytes for AbiWord's $(stat -c %s "$data/abiword_pictures.rtf")"
  mkdir "$dir/again"
  publish "$dir/pictures.rtf" --html "$dir/again/pictures.html"
  cmp -s "$(find "$dir/again" -name '*.jpg')" "$data/photo.jpg" || fail "our RTF does not give the photo back"
  ;;
wide)
  need pdftotext pdfinfo
  publish "$data/libreoffice_wide_tables.rtf" -o "$dir/wide.pdf"
  width=$(pdfinfo "$dir/wide.pdf" | sed -n 's/^Page size: *\([0-9.]*\) x.*/\1/p')
  words "$dir/wide.pdf" > "$dir/words.txt"
  for word in Alder Birch Cedar Damson Elderberry one two three four five Fir Ginkgo Hazel; do
    grep -q " $word\$" "$dir/words.txt" || fail "\"$word\" is lost: $(cut -d' ' -f5 "$dir/words.txt" | tr '\n' ' ')"
  done
  awk -v w="$width" '$3 > w { print; bad = 1 } END { exit bad }' "$dir/words.txt" ||
    fail "words beyond the page's right edge ($width pt)"
  ;;
rowgroup)
  need pdftotext
  publish "$data/abiword_list_table.rtf" -o "$dir/table.pdf"
  words "$dir/table.pdf" > "$dir/words.txt"
  x() { awk -v w="$1" '$5 == w { print $1; exit }' "$dir/words.txt"; }
  for pair in Name:Apple Colour:Red Count:3 Apple:Pear; do
    a=$(x "${pair%%:*}")
    b=$(x "${pair##*:}")
    [ -n "$a" ] && [ -n "$b" ] || fail "words missing: $(cut -d' ' -f5 "$dir/words.txt" | tr '\n' ' ')"
    awk -v a="$a" -v b="$b" 'BEGIN { exit !(a - b < 12 && b - a < 12) }' ||
      fail "\"${pair%%:*}\" at $a is not in the column of \"${pair##*:}\" at $b"
  done
  ;;
spacing)
  need pdftotext
  publish "$data/libreoffice_spacing.rtf" -o "$dir/spacing.pdf"
  words "$dir/spacing.pdf" > "$dir/words.txt"
  # The lines of the first paragraph: those up to the first line of the single-spaced one.
  awk '$5 == "Single" { exit } { print $4 }' "$dir/words.txt" | sort -nu > "$dir/lines.txt"
  [ "$(wc -l < "$dir/lines.txt")" -ge 4 ] || fail "the exactly spaced paragraph has too few lines"
  awk 'NR > 1 { d = $1 - p; if (d < 23 || d > 25) { print d; bad = 1 } } { p = $1 } END { exit bad }' "$dir/lines.txt" ||
    fail "lines spaced exactly 24 pt are not 24 pt apart: $(tr '\n' ' ' < "$dir/lines.txt")"
  ;;
faces)
  need pdffonts pdftotext
  publish "$data/libreoffice_spacing.rtf" -o "$dir/faces.pdf"
  pdffonts "$dir/faces.pdf" | tail -n +3 > "$dir/fonts.txt"
  [ -s "$dir/fonts.txt" ] || fail "no fonts"
  grep -v 'TrueType' "$dir/fonts.txt" && fail "a face that is not TrueType: $(cat "$dir/fonts.txt")"
  awk '$(NF-4) != "yes"' "$dir/fonts.txt" | grep -q . && fail "a face is not embedded: $(cat "$dir/fonts.txt")"
  # Words of one line never overlap: what was measured is what is drawn.
  words "$dir/faces.pdf" |
    awk '$2 == y && $1 < x - 0.5 { print "overlap: " w " / " $5; bad = 1 } { y = $2; x = $3; w = $5 } END { exit bad }' ||
    fail "words overlap"
  ;;
pairs)
  need pdftotext
  publish "$data/abiword_math.rtf" -o "$dir/math.pdf"
  pdftotext "$dir/math.pdf" "$dir/math.txt"
  for letters in 𝐀𝐁𝐂 𝐱𝐲𝐳; do
    grep -q "$letters" "$dir/math.txt" || fail "\"$letters\" is not drawn: $(cat "$dir/math.txt")"
  done
  ;;
looselist)
  need pdftotext
  publish "$data/pandoc_loose_list.html" -o "$dir/list.pdf"
  pdftotext -layout "$dir/list.pdf" "$dir/list.txt"
  [ "$(grep -cE '^ *1\.' "$dir/list.txt")" -eq 1 ] || fail "number 1 is not shown once: $(cat "$dir/list.txt")"
  [ "$(grep -cE '^ *2\. +Second item' "$dir/list.txt")" -eq 1 ] || fail "no item 2: $(cat "$dir/list.txt")"
  grep -qE '^ +First item, second paragraph' "$dir/list.txt" || fail "the second paragraph is not in its item"
  ;;
nested)
  need soffice
  publish "$data/../rtf/tables.html" --rtf "$dir/nested.rtf"
  (cd "$dir" && HOME="$dir" soffice --headless --convert-to "html:HTML (StarWriter)" nested.rtf > /dev/null 2>&1)
  [ -s "$dir/nested.html" ] || fail "LibreOffice did not read our RTF"
  # The inner table sits in a cell of the outer one: a second <table> opens before the first closes.
  tr -d '\n' < "$dir/nested.html" | grep -o '<table\|</table>' | tr '\n' ' ' > "$dir/tags.txt"
  grep -q '^<table <table </table> </table>' "$dir/tags.txt" || fail "the inner table is outside its cell: $(cat "$dir/tags.txt")"
  ;;
korean)
  need pdffonts pdftotext
  publish "$data/pandoc_korean.html" -o "$dir/korean.pdf"
  pdftotext "$dir/korean.pdf" - | grep -q '다람쥐 헌 쳇바퀴에 타고파' || fail "the Korean words are not drawn"
  pdffonts "$dir/korean.pdf" | grep -qi 'nanum\|noto.*cjk' || fail "no Korean face: $(pdffonts "$dir/korean.pdf")"
  ;;
wmf)
  need mutool
  publish "$data/libreoffice_wmf.rtf" -o "$dir/wmf.pdf"
  # The metafile draws two bitmaps over the picture's box: 735 x 375 twips at 97 x 96 %, that
  # is 48 x 24 pixels, 36 x 18 points.
  mutool trace "$dir/wmf.pdf" > "$dir/trace.xml" 2> /dev/null || fail "mutool cannot read the PDF"
  box=$(sed -n 's/.*<fill_image[^>]* transform="\([^"]*\)".*/\1/p' "$dir/trace.xml" |
    awk '{ x0 = $5; y0 = $6; x1 = $5 + $1 + $3; y1 = $6 + $2 + $4
           if (x1 < x0) { t = x0; x0 = x1; x1 = t } if (y1 < y0) { t = y0; y0 = y1; y1 = t }
           if (n++ == 0 || x0 < l) l = x0; if (n == 1 || y0 < b) b = y0
           if (n == 1 || x1 > r) r = x1; if (n == 1 || y1 > t2) t2 = y1 }
         END { if (n) printf "%d %.1f %.1f\n", n, r - l, t2 - b }')
  set -- $box
  [ "${1:-0}" -ge 1 ] || fail "no picture drawn: $(grep -c fill_image "$dir/trace.xml") images"
  awk -v w="$2" -v h="$3" 'BEGIN { exit !(w > 34.5 && w < 37.5 && h > 16.5 && h < 19.5) }' ||
    fail "the picture is drawn $2 x $3 points, not 36 x 18"
  ;;
*)
  fail "unknown case $case"
  ;;
esac
echo "ok"
