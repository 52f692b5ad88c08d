#!/usr/bin/env bash
# The list commands through edit-script with scripted dialog answers: the toolbar switches and the
# Bullets and Numbering gallery make lists that other programs read back (pandoc from our RTF,
# xmllint on our HTML) and that publish with their markers (pdftotext); the switch takes the
# bullets chosen last in the gallery; a hostile number format typed in Customize List is refused.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
rvftool="$2"
publish="$3"
run() {  # run NAME SCRIPT-TEXT: edits in.rvf into NAME.rvf
  printf '%b' "$2" > "$dir/$1.txt"
  "$tool" "$dir/in.rvf" "$dir/$1.txt" "$dir/$1.rvf" > "$dir/$1.log" 2> "$dir/$1.err" || fail "$1: $(cat "$dir/$1.err")"
}

printf -- "-8 1 3\r\n0 1 0 0 0 0\r\nAlpha\r\n0 1 0 0 0 0\r\nBravo\r\n0 1 0 0 0 0\r\nCharlie\r\n0 1 0 0 0 0\r\nDelta\r\n0 1 0 0 0 0\r\nEcho\r\n" > "$dir/in.rvf"

# Numbering on the first two paragraphs, Bullets on the last two; state shows them checked.
run lists 'select 0 1 1 6\nrun TrvActionParaNumbering\nstate TrvActionParaNumbering\nselect 5 1 6 5\nrun TrvActionParaBullets\nstate TrvActionParaBullets\n'
grep -q 'TrvActionParaNumbering enabled=1 checked=1' "$dir/lists.log" || fail "numbering not checked: $(cat "$dir/lists.log")"
grep -q 'TrvActionParaBullets enabled=1 checked=1' "$dir/lists.log" || fail "bullets not checked: $(cat "$dir/lists.log")"

"$rvftool" export "$dir/lists.rvf" "$dir/lists.rtf" || fail "export RTF"
"$rvftool" export "$dir/lists.rvf" "$dir/lists.html" || fail "export HTML"
if command -v pandoc > /dev/null; then
  plain="$(pandoc -f rtf -t plain "$dir/lists.rtf")" || fail "pandoc could not read the RTF"
  grep -qE '^1\. +Alpha' <<< "$plain" || fail "pandoc: no '1. Alpha': $plain"
  grep -qE '^2\. +Bravo' <<< "$plain" || fail "pandoc: no '2. Bravo': $plain"
  grep -qE '^- +Delta' <<< "$plain" || fail "pandoc: no '- Delta': $plain"
  grep -qE '^- +Echo' <<< "$plain" || fail "pandoc: no '- Echo': $plain"
  grep -qE '^[-0-9].*Charlie' <<< "$plain" && fail "pandoc: Charlie is in a list: $plain"
fi
if command -v xmllint > /dev/null; then
  xmllint --html --noout "$dir/lists.html" 2> "$dir/xmllint.err" || fail "xmllint: $(cat "$dir/xmllint.err")"
  xmllint --html --xpath 'count(//ol/li)' "$dir/lists.html" 2> /dev/null | grep -qx 2 || fail "HTML: not two <ol> items"
  xmllint --html --xpath 'count(//ul/li)' "$dir/lists.html" 2> /dev/null | grep -qx 2 || fail "HTML: not two <ul> items"
fi
"$publish" "$dir/lists.rvf" -o "$dir/lists.pdf" > /dev/null 2> "$dir/publish.err" || fail "publish: $(cat "$dir/publish.err")"
if command -v pdftotext > /dev/null; then
  text="$(pdftotext -layout "$dir/lists.pdf" -)" || fail "pdftotext"
  grep -qE '1\. +Alpha' <<< "$text" || fail "PDF: no '1. Alpha': $text"
  grep -qE '2\. +Bravo' <<< "$text" || fail "PDF: no '2. Bravo': $text"
  [ "$(grep -cE '^\s*\S\s+(Delta|Echo)' <<< "$text")" -eq 2 ] || fail "PDF: the bullets are missing: $text"
fi

# Bullets and Numbering with the caret inside a word: the key typed next lands where the caret was.
for switch in TrvActionParaBullets TrvActionParaNumbering; do
  run "caret_$switch" "caret 1 4\nrun $switch\ntype X\n"
  "$rvftool" export "$dir/caret_$switch.rvf" "$dir/caret_$switch.txt" || fail "export text"
  grep -q 'BraXvo' "$dir/caret_$switch.txt" || fail "$switch moved the caret: $(cat "$dir/caret_$switch.txt")"
done

# Toggling off gives the paragraphs back without lists.
run toggled 'select 0 1 1 6\nrun TrvActionParaNumbering\nselect 1 1 3 6\nrun TrvActionParaNumbering\n'
"$rvftool" dump "$dir/toggled.rvf" | grep -q 'TRVMarkerItemInfo' && fail "toggle off left a marker: $("$rvftool" dump "$dir/toggled.rvf")"

# The gallery: a numbered list that starts at 5, and a bulleted template that the switch (made
# before) then applies.
run gallery 'state TrvActionParaBullets\nselect 0 1 1 6\nanswer TfrmRVListGallery ok pc=#1 rg2=#2 cmbNumbering=#0 seStartFrom=5\nrun TrvActionParaList\nselect 5 1 5 6\nanswer TfrmRVListGallery ok rg1=#3\nrun TrvActionParaList\nselect 7 1 7 5\nrun TrvActionParaBullets\nselect 6 1 8 5\nstate TrvActionParaBullets\n'
grep -q 'TrvActionParaBullets enabled=1 checked=1' "$dir/gallery.log" || fail "the switch did not take the gallery's bullets: $(cat "$dir/gallery.log")"
"$publish" "$dir/gallery.rvf" -o "$dir/gallery.pdf" > /dev/null 2> "$dir/publish.err" || fail "publish gallery: $(cat "$dir/publish.err")"
if command -v pdftotext > /dev/null; then
  text="$(pdftotext -layout "$dir/gallery.pdf" -)" || fail "pdftotext"
  grep -qE '5\. +Alpha' <<< "$text" || fail "PDF: the list does not start at 5: $text"
  grep -qE '6\. +Bravo' <<< "$text" || fail "PDF: no '6. Bravo': $text"
fi

# Customize List refuses a format the numbering could not expand: the message, the dialog stays
# open, and the next answer's format is taken.
run refused 'select 0 1 0 6\nanswer TfrmRVListGallery ok pc=#1 rg2=#1 !btnEdit2\nanswer TfrmRVParaList ok txtNumbers=%x\nanswer-message ok\nanswer TfrmRVParaList ok txtNumbers=<L1>)\nrun TrvActionParaList\nlog\n'
grep -q 'invalid or incompatible' "$dir/refused.log" || fail "no message for %x: $(cat "$dir/refused.log")"
grep -q 'TfrmRVParaList.*stays open' "$dir/refused.log" || fail "the refused OK closed Customize List: $(cat "$dir/refused.log")"
"$publish" "$dir/refused.rvf" -o "$dir/refused.pdf" > /dev/null 2> "$dir/publish.err" || fail "publish refused: $(cat "$dir/publish.err")"
if command -v pdftotext > /dev/null; then
  pdftotext -layout "$dir/refused.pdf" - | grep -qE '1\) +Alpha' || fail "PDF: the customised format is not used"
fi
echo "ok"
