#!/usr/bin/env bash
# rvf-tool exports a document with tables (merged cells, a nested table, a cell of hostile
# text) as RTF, HTML, XHTML and plain text; other programs read every cell back as text.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
doc="$2"
hostile='<b>&amp;"x'"'"' {\par}\\ \'"'"'41 </td></table>'

# Every cell's text in document order, the hostile one as it is.
in_order() {
  local text="$1" rest="$1" word
  for word in A1 C1 A2 B2 N1 N2 "B2 after" A3 B3 C3 after "$hostile" "last cell"; do
    case "$rest" in
      *"$word"*) rest="${rest#*"$word"}" ;;
      *) fail "$2 lost or reordered [$word]: $text" ;;
    esac
  done
}

"$tool" export "$doc" "$dir/t.rtf" || fail "rtf export"
if command -v unrtf > /dev/null; then
  in_order "$(unrtf --text "$dir/t.rtf" 2> /dev/null)" unrtf
fi
if command -v pandoc > /dev/null; then
  in_order "$(pandoc -f rtf -t plain --wrap=none "$dir/t.rtf")" pandoc
fi

"$tool" export "$doc" "$dir/t.txt" || fail "text export"
in_order "$(cat "$dir/t.txt")" "text export"

for mode in "" --css; do
  "$tool" export "$doc" "$dir/t.html" $mode || fail "html export $mode"
  out="$(xmllint --html --noout "$dir/t.html" 2>&1)" || fail "xmllint --html $mode: $out"
  [ -z "$out" ] || fail "xmllint --html $mode: $out"
  [ "$(xmllint --html --xpath 'count(//td//table)' "$dir/t.html")" = 1 ] || fail "html $mode: no nested table"
  in_order "$(xmllint --html --xpath 'string(//body)' "$dir/t.html")" "html $mode"
done

"$tool" export "$doc" "$dir/t.html" --css --xhtml --utf8 || fail "xhtml export"
out="$(xmllint --noout --nonet --valid "$dir/t.html" 2>&1)" || fail "xhtml is not valid: $out"
in_order "$(xmllint --nonet --xpath 'string(/*)' "$dir/t.html")" xhtml
exit 0
