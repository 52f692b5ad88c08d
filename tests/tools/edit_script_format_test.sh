#!/usr/bin/env bash
# The formatting commands through edit-script with scripted dialog answers, on mixed
# selections: the dialogs leave alone what differs and the user did not touch; the results read
# back in programs we did not write (pandoc for bold and italic, LibreOffice for alignment) and
# publish as PDF with their colours.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
rvftool="$2"
publish="$3"
run() {  # run NAME SCRIPT-TEXT: edits in.rvf into NAME.rvf
  printf '%b' "$2" > "$dir/$1.txt"
  "$tool" "$dir/in.rvf" "$dir/$1.txt" "$dir/$1.rvf" 2> "$dir/$1.err" || fail "$1: $(cat "$dir/$1.err")"
}
items() { "$rvftool" dump "$dir/$1.rvf" | grep -E '^[0-9]+: '; }

printf -- "-8 1 3\r\n0 1 0 0 0 0\r\nFirst paragraph\r\n0 1 0 0 0 0\r\nSecond paragraph\r\n0 1 0 0 0 0\r\nThird paragraph\r\n" > "$dir/in.rvf"

# Three paragraphs with left indents 0, 24 and 48: the paragraph dialog shows the indent
# undetermined, and OK keeps each paragraph's own.
indent='select 1 1 1 3\nrun TrvActionIndentInc\nselect 2 1 2 3\nrun TrvActionIndentInc\nrun TrvActionIndentInc\n'
run indents "$indent"
"$rvftool" dump "$dir/indents.rvf" | grep -q 'indents 0 48 0' || fail "indents: the third paragraph is not at 48"
run para_ok "${indent}select 0 1 2 16\nanswer TfrmRVPara ok\nrun TrvActionParagraph\n"
cmp -s "$dir/indents.rvf" "$dir/para_ok.rvf" || fail "paragraph dialog: OK without a change changed the document"
run para_right "${indent}select 0 1 2 16\nanswer TfrmRVPara ok seRightIndent=10\nrun TrvActionParagraph\n"
for left in 0 24 48; do
  "$rvftool" dump "$dir/para_right.rvf" | grep -q "indents 0 $left 10" || fail "paragraph dialog: left indent $left lost"
done

# A run condensed by 3 keeps its spacing when the font dialog changes only the colour.
run condensed 'select 0 1 0 6\nanswer TfrmRVFont ok seSpacing=3 rbCond=1\nrun TrvActionFontEx\n'
run recolored 'select 0 1 0 6\nanswer TfrmRVFont ok seSpacing=3 rbCond=1\nrun TrvActionFontEx\nanswer TfrmRVFont ok cmbColor=$0000FF\nrun TrvActionFontEx\n'
"$rvftool" export "$dir/condensed.rvf" "$dir/condensed.rtf" || fail "export condensed"
"$rvftool" export "$dir/recolored.rvf" "$dir/recolored.rtf" || fail "export recolored"
grep -q 'expndtw-' "$dir/condensed.rtf" || fail "font dialog: no condensed spacing in RTF"
grep -q 'expndtw-' "$dir/recolored.rtf" || fail "font dialog: the colour change lost the spacing"
grep -q 'red255\\green0\\blue0' "$dir/recolored.rtf" || fail "font dialog: the colour did not change"
# A size typed as "abc" counts as 10.
run size_abc 'select 0 1 0 6\nanswer TfrmRVFont ok cmbSize=20\nrun TrvActionFontEx\nanswer TfrmRVFont ok cmbSize=abc\nrun TrvActionFontEx\n'
"$rvftool" dump "$dir/size_abc.rvf" | grep -qE 'text style [0-9]+ .*: Arial 10 ' || fail "font dialog: abc did not become 10"

# Tab stops intersected across paragraphs: deleting the common ones keeps the others.
tabs='select 0 1 0 3\nanswer TfrmRVPara ok seTabPos=24 !btnSet seTabPos=48 !btnSet seTabPos=96 !btnSet\nrun TrvActionParagraph\n'
tabs="${tabs}select 1 1 1 3\nanswer TfrmRVPara ok seTabPos=24 !btnSet seTabPos=48 !btnSet\nrun TrvActionParagraph\n"
run tabs "$tabs"
"$rvftool" dump "$dir/tabs.rvf" | grep -q 'tabs 3' || fail "tabs: the first paragraph has not three stops"
run tabs_deleted "${tabs}select 0 1 1 3\nanswer TfrmRVPara ok seTabPos=24 !btnDelete seTabPos=48 !btnDelete\nrun TrvActionParagraph\n"
items tabs_deleted | head -2 | grep -q . || fail "tabs: no items"
"$rvftool" dump "$dir/tabs_deleted.rvf" | grep -E "^paragraph style $(items tabs_deleted | sed -n 1p | sed -E 's/.* para ([0-9]+) .*/\1/') " \
  | grep -q 'tabs 1' || fail "tabs: the first paragraph's own stop is gone"
run tabs_all "${tabs}select 0 1 1 3\nanswer TfrmRVPara ok !btnDeleteAll\nrun TrvActionParagraph\n"
for p in $(items tabs_all | sed -E 's/.* para ([0-9]+) .*/\1/' | sort -u); do
  "$rvftool" dump "$dir/tabs_all.rvf" | grep -E "^paragraph style $p " | grep -q 'tabs 0' || fail "tabs: delete all left stops in $p"
done

# Fill colour: OK without a colour shows the message and the dialog stays open for the next answer.
# (The selected text has two background colours, so the dialog starts without one.)
run fill 'select 0 1 0 3\nanswer-color $00FFFF\nrun TrvActionFontBackColor\nselect 0 1 1 4\nanswer TfrmRVFillColor ok\nanswer TfrmRVFillColor ok rvcg=$00FF00\nrun TrvActionFillColor\nlog\n' > "$dir/fill.log"
grep -q 'message "Please select a color"' "$dir/fill.log" || fail "fill colour: no message for OK without a colour: $(cat "$dir/fill.log")"
[ "$(grep -c 'dialog TfrmRVFillColor' "$dir/fill.log")" -eq 2 ] || fail "fill colour: the refused OK closed the dialog"

# Bold and italic read back in pandoc, the alignment in LibreOffice; the colours publish.
run styled 'select 0 1 0 6\nrun TrvActionFontBold\nselect 2 1 2 7\nrun TrvActionFontItalic\nselect 4 1 4 3\nrun TrvActionAlignCenter\nselect 1 2 1 11\nanswer-color $0000FF\nrun TrvActionFontColor\nselect 0 1 5 16\n'"$(printf 'run TrvActionFontGrow\\n%.0s' 1 2 3 4 5 6 7)"
"$rvftool" export "$dir/styled.rvf" "$dir/styled.rtf" || fail "export styled"
if command -v pandoc > /dev/null; then
  md="$(pandoc -f rtf -t markdown "$dir/styled.rtf")" || fail "pandoc could not read the RTF"
  grep -q '\*\*First\*\*' <<< "$md" || fail "pandoc: First is not bold: $md"
  grep -qE '(^|[^*])\*Second\*' <<< "$md" || fail "pandoc: Second is not italic: $md"
fi
if command -v soffice > /dev/null; then
  (cd "$dir" && HOME="$dir" timeout 120 soffice --headless --convert-to fodt styled.rtf > /dev/null 2>&1)
  if [ -s "$dir/styled.fodt" ]; then
    grep -q 'fo:text-align="center"' "$dir/styled.fodt" || fail "LibreOffice: the third paragraph is not centred"
  fi
fi
"$publish" "$dir/styled.rvf" -o "$dir/styled.pdf" > /dev/null 2> "$dir/publish.err" || fail "publish: $(cat "$dir/publish.err")"
if command -v pdftoppm > /dev/null; then
  pdftoppm -r 72 -f 1 -l 1 "$dir/styled.pdf" "$dir/page" || fail "pdftoppm"
  page="$(ls "$dir"/page*.ppm | head -1)"
  # Some pixel of the first line is pure-ish red (the coloured word): R high, G and B low.
  python3 - "$page" << 'PY' || fail "PDF: no red text on the first page"
import sys
data = open(sys.argv[1], 'rb').read()
parts = data.split(maxsplit=4)
w, h = int(parts[1]), int(parts[2])
pixels = parts[4]
found = any(pixels[i] > 180 and pixels[i + 1] < 80 and pixels[i + 2] < 80 for i in range(0, min(len(pixels), w * 3 * 200), 3))
sys.exit(0 if found else 1)
PY
fi
echo "ok"
