#!/usr/bin/env bash
# Tables nest as deep as every reader allows, and what a reader accepts publishes: thirteen
# nested tables from HTML and, written out and read back, from RTF; one cell spanning 100
# columns and 1000 rows, and a merged cell taller than a page beside rows of their own, draw
# all their text: rows bound by a merged cell part between pages when they are taller than one.
# Tables nested deeper than the limit are refused with a message that says so, by the HTML and
# the RTF reader alike, also when the refusal finds half-built tables in cells of the tables
# around them, for every kind of output.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
pages="$2"  # tests/data/import/html
export XDG_CONFIG_HOME="$dir/config"

nested() {  # nested LEVELS FILE
  { printf '<html><body>'
    for _ in $(seq 1 "$1"); do printf '<table border="1"><tr><td>'; done
    printf 'innermost words'
    for _ in $(seq 1 "$1"); do printf '</td></tr></table>'; done
    printf '</body></html>\n'; } > "$2"
}

nested 13 "$dir/thirteen.html"
"$tool" "$dir/thirteen.html" -o "$dir/thirteen.pdf" --rtf "$dir/thirteen.rtf" 2> "$dir/err.txt" > /dev/null ||
  fail "13 nested tables from HTML: $(cat "$dir/err.txt")"
pdftotext "$dir/thirteen.pdf" - | grep -q 'innermost words' || fail "13 nested tables from HTML: text missing"
"$tool" "$dir/thirteen.rtf" -o "$dir/thirteen-rtf.pdf" 2> "$dir/err.txt" > /dev/null ||
  fail "13 nested tables from RTF: $(cat "$dir/err.txt")"
pdftotext "$dir/thirteen-rtf.pdf" - | grep -q 'innermost words' || fail "13 nested tables from RTF: text missing"

nested 16 "$dir/sixteen.html"
"$tool" "$dir/sixteen.html" -o "$dir/sixteen.pdf" 2> "$dir/err.txt" > /dev/null ||
  fail "16 nested tables from HTML: $(cat "$dir/err.txt")"

nested 17 "$dir/seventeen.html"
if "$tool" "$dir/seventeen.html" -o "$dir/seventeen.pdf" 2> "$dir/err.txt" > /dev/null; then
  fail "17 nested tables from HTML were published"
fi
grep -q 'nested more than 16 levels deep' "$dir/err.txt" || fail "17 nested tables from HTML: $(cat "$dir/err.txt")"
[ ! -e "$dir/seventeen.pdf" ] || fail "a refused document left a PDF"

for page in nested17_first_cells nested17_second_cells nested17_without_rows; do
  for out in "-o $dir/deep.pdf" "--html $dir/deep.html" "--rtf $dir/deep.rtf" "--txt $dir/deep.txt"; do
    # shellcheck disable=SC2086 # the option and its file are two words
    "$tool" "$pages/$page.html" $out > /dev/null 2> "$dir/err.txt"
    status=$?
    [ "$status" -eq 1 ] || fail "$page ($out): exit status $status: $(head -c 300 "$dir/err.txt")"
    [ "$(cat "$dir/err.txt")" = "quillamy-publish: $pages/$page.html: not a readable HTML page: tables are nested more than 16 levels deep" ] ||
      fail "$page ($out): $(head -c 300 "$dir/err.txt")"
    [ -z "$(ls "$dir" | grep '^deep')" ] || fail "$page ($out): an output was written"
  done
done

printf '{\\rtf1 \\itap17 words\\nestcell\\nestrow}\n' > "$dir/seventeen.rtf"
if "$tool" "$dir/seventeen.rtf" -o "$dir/seventeen-rtf.pdf" 2> "$dir/err.txt" > /dev/null; then
  fail "17 nested tables from RTF were published"
fi
grep -q 'nested more than 16 levels deep' "$dir/err.txt" || fail "17 nested tables from RTF: $(cat "$dir/err.txt")"

printf '<html><body><table border="1"><tr><td colspan="100" rowspan="1000">spanning cell</td></tr></table></body></html>\n' \
  > "$dir/span.html"
"$tool" "$dir/span.html" -o "$dir/span.pdf" 2> "$dir/err.txt" > /dev/null || fail "colspan 100 rowspan 1000: $(cat "$dir/err.txt")"
qpdf --check "$dir/span.pdf" > /dev/null 2>&1 || fail "colspan 100 rowspan 1000: qpdf --check"
[ "$(pdftotext "$dir/span.pdf" - | grep -c 'spanning cell')" -eq 1 ] ||
  fail "colspan 100 rowspan 1000: the cell's text: $(pdftotext "$dir/span.pdf" - | tr -s '\n' ' ')"

{ printf '<html><body><p>before</p><table border="1"><tr><td rowspan="80">merged words</td><td>row0</td></tr>'
  for r in $(seq 1 79); do printf '<tr><td>row%d</td></tr>' "$r"; done
  printf '</table><p>after</p></body></html>\n'; } > "$dir/tall.html"
"$tool" "$dir/tall.html" -o "$dir/tall.pdf" 2> "$dir/err.txt" > /dev/null || fail "tall merged cell: $(cat "$dir/err.txt")"
pdftotext "$dir/tall.pdf" - | tr -d '\f' > "$dir/tall.txt"
[ "$(pdfinfo "$dir/tall.pdf" | sed -n 's/^Pages: *//p')" -ge 2 ] || fail "tall merged cell: one page"
for w in before after "merged words" $(seq -f 'row%g' 0 79); do
  [ "$(grep -c -x "$w" "$dir/tall.txt")" -eq 1 ] || fail "tall merged cell: \"$w\" not drawn once: $(tr -s '\n' ' ' < "$dir/tall.txt")"
done
echo ok
