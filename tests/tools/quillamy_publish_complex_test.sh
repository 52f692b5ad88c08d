#!/usr/bin/env bash
# quillamy-publish on documents with Arabic, Hebrew, Devanagari and Thai that other programs
# wrote, checked with pdftotext (the words in logical order, direction marks left out) and
# pdffonts (the faces embedded as composite fonts with a ToUnicode map).
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
data="$2"
export XDG_CONFIG_HOME="$dir/config"

words=(مرحبا بالعالم هذه فقرة عربية قصيرة שלום עולם זוהי פסקה בעברית הספר עולה שקלים בשנת Quillamy
  2024 25 كتاب "means book in Arabic" क्षत्रिय हिन्दी ภาษาไทย בְּרֵאשִׁית בָּרָא אֱלֹהִים)
for f in libreoffice_complex.rtf libreoffice_complex.html abiword_complex.rtf complex_scripts.html; do
  "$tool" "$data/$f" -o "$dir/$f.pdf" > /dev/null 2> "$dir/err.txt" || fail "$f: $(cat "$dir/err.txt")"
  # pdftotext marks right-to-left stretches with embedding controls (U+202A..U+202C).
  pdftotext "$dir/$f.pdf" - | LC_ALL=C sed -e 's/\xe2\x80[\xaa-\xae]//g' > "$dir/$f.txt" || fail "$f: pdftotext"
  for w in "${words[@]}"; do
    grep -qF -- "$w" "$dir/$f.txt" || fail "$f: '$w' missing: $(cat "$dir/$f.txt")"
  done
  pdffonts "$dir/$f.pdf" | tail -n +3 > "$dir/fonts.txt"
  grep -q 'CID TrueType *Identity-H *yes *yes *yes' "$dir/fonts.txt" || fail "$f: fonts: $(cat "$dir/fonts.txt")"
  awk '{ if ($(NF-4) != "yes" || $(NF-3) != "yes" || $(NF-2) != "yes") bad = 1 } END { exit bad }' "$dir/fonts.txt" ||
    fail "$f: a font is not an embedded subset with a ToUnicode map: $(cat "$dir/fonts.txt")"
done
# Paragraphs marked right-to-left keep their words in the order they were written (pdftotext
# moves the full stops to where they stand on the line).
for f in libreoffice_complex.rtf libreoffice_complex.html complex_scripts.html; do
  for p in "مرحبا بالعالم.*هذه فقرة عربية قصيرة" "שלום עולם.*זוהי פסקה בעברית" "הספר.*Quillamy.*עולה.*25.*שקלים בשנת.*2024"; do
    grep -q -- "$p" "$dir/$f.txt" || fail "$f: '$p' not in order: $(cat "$dir/$f.txt")"
  done
done
# The reading order of paragraphs as other programs mark it: right-to-left ones stand at the
# right with their words in order, left-to-right ones at the left.
for f in direction.html libreoffice_direction.rtf libreoffice_direction.html pandoc_direction.html; do
  "$tool" "$data/$f" -o "$dir/$f.pdf" > /dev/null 2> "$dir/err.txt" || fail "$f: $(cat "$dir/err.txt")"
  pdftotext -layout "$dir/$f.pdf" - | LC_ALL=C sed -e 's/\xe2\x80[\xaa-\xae]//g' > "$dir/$f.txt" || fail "$f: pdftotext"
  for p in "זוהי פסקה ראשונה מימין לשמאל" "مرحبا بالعالم في فقرة عربية"; do
    grep -qE -- "^ {20,}.*$p" "$dir/$f.txt" || fail "$f: '$p' not in order at the right: $(cat "$dir/$f.txt")"
  done
done
for f in direction.html libreoffice_direction.rtf libreoffice_direction.html; do
  grep -q "^An English paragraph inside it" "$dir/$f.txt" || fail "$f: the English paragraph: $(cat "$dir/$f.txt")"
done
grep -q "An English paragraph after it" "$dir/pandoc_direction.html.txt" || fail "pandoc: $(cat "$dir/pandoc_direction.html.txt")"
# Paragraphs of right-to-left words that the file leaves left-to-right, the letters written as
# Unicode characters between plain spaces: the words still read in their order.
f=pandoc_direction.rtf
"$tool" "$data/$f" -o "$dir/$f.pdf" > /dev/null 2> "$dir/err.txt" || fail "$f: $(cat "$dir/err.txt")"
pdftotext "$dir/$f.pdf" - | LC_ALL=C sed -e 's/\xe2\x80[\xaa-\xae]//g' > "$dir/$f.txt" || fail "$f: pdftotext"
for p in "זוהי פסקה ראשונה מימין לשמאל" "مرحبا بالعالم في فقرة عربية" "An English paragraph after it"; do
  grep -q -- "$p" "$dir/$f.txt" || fail "$f: '$p' not in order: $(cat "$dir/$f.txt")"
done
# A left-to-right paragraph before a right-to-left one with several runs: the layout measures
# both on the canvas it draws with, and the first keeps its own reading order.
printf '<html><head><meta charset="utf-8"></head><body><p>Hebrew: \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d end</p><p dir="rtl">\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d <b>\xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d</b> end</p></body></html>' > "$dir/after.html"
"$tool" "$dir/after.html" -o "$dir/after.pdf" > /dev/null 2> "$dir/err.txt" || fail "after.html: $(cat "$dir/err.txt")"
pdftotext -layout "$dir/after.pdf" - | LC_ALL=C sed -e 's/\xe2\x80[\xaa-\xae]//g' > "$dir/after.txt" || fail "after.html: pdftotext"
grep -q "^Hebrew:" "$dir/after.txt" || fail "after.html: the first paragraph turned around: $(cat "$dir/after.txt")"
echo ok
