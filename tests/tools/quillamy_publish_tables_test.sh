#!/usr/bin/env bash
# quillamy-publish on the tables sample, checked by programs we did not write: the PDF is sound
# (qpdf), and pdftotext -layout finds every cell's text on its row's line, the rows in order,
# each exactly once, and the heading row at the top of the table on every page it goes on to.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
sample="$2"
export XDG_CONFIG_HOME="$dir/config"

"$tool" --outdir "$dir" "$sample" > /dev/null 2> "$dir/err.txt" || fail "publish: $(cat "$dir/err.txt")"
pdf="$dir/tables.pdf"
qpdf --check "$pdf" > "$dir/check.txt" 2>&1 || fail "qpdf --check: $(cat "$dir/check.txt")"
pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
[ "$pages" -ge 2 ] || fail "the long table should go over a page break: $pages page(s)"

pdftotext -layout -f 1 -l 1 "$pdf" "$dir/p1.txt"
# The first table: merged heading, rows, the nested table's rows inside their cell.
for pattern in 'Nested, see the notes' 'Fruit +Sizes and prices' 'Apples +Small +1\.20' 'Large +2\.40' 'Lemons +0\.80' 'Oranges +0\.95' \
  'Pears and quinces'; do
  grep -Eq "$pattern" "$dir/p1.txt" || fail "page 1: '$pattern' not on one line: $(cat "$dir/p1.txt")"
done
grep -En 'Fruit|Apples|Oranges|Number +Item' "$dir/p1.txt" | cut -d: -f2 | awk '{print $1}' | paste -sd, |
  grep -q '^Fruit,Apples,Oranges,Number$' || fail "page 1: rows out of order: $(cat "$dir/p1.txt")"

# The long table: every page it is on starts it with the heading row; rows 01..70 come once
# each, in order, every cell of a row on the row's line.
all=""
for p in $(seq 1 "$pages"); do
  pdftotext -layout -f "$p" -l "$p" "$pdf" "$dir/page.txt"
  first=$(grep -En 'Number +Item +Quantity|Row [0-9]+' "$dir/page.txt" | head -1 | cut -d: -f2-)
  if grep -Eq 'Row [0-9]+' "$dir/page.txt"; then
    echo "$first" | grep -Eq 'Number +Item +Quantity' || fail "page $p: no heading row above the rows: $first"
  fi
  while read -r n article quantity; do
    [ "$article" = "$n" ] || fail "page $p: row $n has article $article"
    [ "$quantity" = "$((10#$n * 3))" ] || fail "page $p: row $n has quantity $quantity"
    all="$all $n"
  done < <(sed -nE 's/.*Row ([0-9]+) +Article ([0-9]+) +([0-9]+).*/\1 \2 \3/p' "$dir/page.txt")
done
expected=$(for i in $(seq 1 70); do printf ' %02d' "$i"; done)
[ "$all" = "$expected" ] || fail "rows: $all"
pdftotext -layout -f "$pages" -l "$pages" "$pdf" - | grep -q 'The text goes on after the table' ||
  fail "the text after the table is not on the last page"
# A hyperlink inside a cell is a link annotation like any other.
qpdf --json "$pdf" | grep -q '"/URI": "u:https://quillamy.example.org/tables"' || fail "the link in a cell is lost"
echo "ok"
