#!/usr/bin/env bash
# edit-script's table operations from the outside: each is one undo step whose undo gives the
# document's bytes back and whose redo gives the edited bytes back; a read-only document
# refuses them; the edited table publishes with its merged and split cells where pdftotext
# -layout finds them, and its RTF opens in LibreOffice with the same number of cells.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
publish="$2"
grid="$3"  # a 3 x 3 table (item 1) of cells "CellA1" .. "CellC3" between two paragraphs
export XDG_CONFIG_HOME="$dir/config" HOME="$dir"
run() {  # run NAME SCRIPT-TEXT: edits the grid into NAME.rvf
  printf '%b' "$2" > "$dir/$1.txt"
  "$tool" "$grid" "$dir/$1.txt" "$dir/$1.rvf" 2> "$dir/$1.err" || fail "$1: $(cat "$dir/$1.err")"
}
refuse() {  # refuse NAME SCRIPT-TEXT EXPECTED-MESSAGE
  printf '%b' "$2" > "$dir/$1.txt"
  "$tool" "$grid" "$dir/$1.txt" "$dir/$1.rvf" 2> "$dir/$1.err" && fail "$1: accepted"
  grep -qF "$3" "$dir/$1.err" || fail "$1: stderr is: $(cat "$dir/$1.err")"
}

run base ''
# One step each; undone, the document is the grid again; redone, the step again.
steps=(
  'table 1 merge 0 0 2 1'
  'table 1 select 1 2 0 0\ntable 1 split-vertically 2'
  'table 1 select 0 0 1 0\ntable 1 split-horizontally 2'
  'table 1 select 1 1 0 0\ntable 1 rows-above 1'
  'table 1 select 1 1 1 1\ntable 1 cols-right 2'
  'table 1 delete-rows 1 1'
  'table 1 delete-cols 0 2'
  'table 1 select 0 0 1 1\ntable 1 clear-selected'
  'table 1 cell 1 1 Color 65535'
  'table 1 cell 1 1 VisibleBorders 5'
  'table 1 cell 2 2 VAlign 2'
  'table 1 cell 0 0 BestWidth 120'
  'table 1 property CellPadding 6'
  'table 1 select 0 0 2 2\ntable 1 para-style 1'
  'table 1 resize-col 0 90'
  'table 1 resize-row 1 40'
)
for i in "${!steps[@]}"; do
  run "step$i" "${steps[$i]}"
  cmp -s "$dir/base.rvf" "$dir/step$i.rvf" && fail "step $i changed nothing: ${steps[$i]}"
  run "undo$i" "${steps[$i]}\nundo\n"
  cmp -s "$dir/base.rvf" "$dir/undo$i.rvf" || fail "step $i undone differs from the grid: ${steps[$i]}"
  run "redo$i" "${steps[$i]}\nundo\nredo\n"
  cmp -s "$dir/step$i.rvf" "$dir/redo$i.rvf" || fail "step $i redone differs from the step: ${steps[$i]}"
done
# A step that changes nothing is no step.
refuse same 'table 1 cell 0 0 Color 536870911\nundo\n' 'nothing to undo'
refuse readonly 'readonly on\ntable 1 merge 0 0 2 2\ntable 1 delete-rows 0 1\nundo\n' 'readonly.txt:4: nothing to undo'
refuse notable 'table 0 merge 0 0 2 2\n' 'notable.txt:1: item 0 is not a table'
refuse index 'table 1 delete-rows 0 9\n' 'index.txt:1: Invalid row or column index'
refuse unknownop 'table 1 frobnicate\n' 'unknown table operation "frobnicate"'

# The whole sequence at once, undone and redone.
ops='table 1 merge 0 0 2 1\ntable 1 select 1 2 0 0\ntable 1 split-vertically 2\ntable 1 cell 2 0 Color 65535\ntable 1 select 2 0 0 0\ntable 1 rows-below 1\n'
run ops "$ops"
run ops_undo "${ops}undo 4\n"
cmp -s "$dir/base.rvf" "$dir/ops_undo.rvf" || fail "the sequence undone differs from the grid"
run ops_redo "${ops}undo 4\nredo 4\n"
cmp -s "$dir/ops.rvf" "$dir/ops_redo.rvf" || fail "the sequence redone differs from the sequence"

# Published: the merged cell holds A1 over B1 beside C1; the split row keeps its three texts on
# its line.
for name in step0 step1 ops base; do
  "$publish" -o "$dir/$name.pdf" "$dir/$name.rvf" > /dev/null 2> "$dir/$name.perr" || fail "publish $name: $(cat "$dir/$name.perr")"
  qpdf --check "$dir/$name.pdf" > /dev/null 2>&1 || fail "qpdf --check $name"
  "$publish" "$dir/$name.rvf" --rtf "$dir/$name.rtf" > /dev/null 2>> "$dir/$name.perr" || fail "rtf $name: $(cat "$dir/$name.perr")"
done
pdftotext -layout "$dir/step0.pdf" "$dir/step0.txt"
grep -Eq '^CellA1 +CellC1$' "$dir/step0.txt" || fail "merged: A1 and C1 not on one line: $(cat "$dir/step0.txt")"
grep -A1 -E '^CellA1 ' "$dir/step0.txt" | tail -1 | grep -Eq '^CellB1$' || fail "merged: B1 is not under A1: $(cat "$dir/step0.txt")"
grep -Eq '^CellA2 +CellB2 +CellC2' "$dir/step0.txt" || fail "merged: row 2 broken: $(cat "$dir/step0.txt")"
pdftotext -layout "$dir/step1.pdf" "$dir/step1.txt"
grep -Eq '^CellA2 +CellB2 +CellC2$' "$dir/step1.txt" || fail "split: row 2 broken: $(cat "$dir/step1.txt")"
grep -En 'CellA1|CellA2|CellA3' "$dir/step1.txt" | cut -d: -f2 | awk '{print $1}' | paste -sd, |
  grep -q '^CellA1,CellA2,CellA3$' || fail "split: rows out of order: $(cat "$dir/step1.txt")"

# LibreOffice reads the RTF with the cells the grid has: 9 in the grid, 10 after splitting one in
# two, 12 after the sequence (two merged, one split, a row of three added).
if ! command -v soffice > /dev/null; then
  echo "LibreOffice is not installed: its reading of the RTF is not checked"
  echo ok
  exit 0
fi
soffice --headless --convert-to html --outdir "$dir/lo" "$dir/base.rtf" "$dir/step1.rtf" "$dir/ops.rtf" \
  > "$dir/lo.log" 2>&1 || fail "soffice: $(cat "$dir/lo.log")"
for pair in base:9 step1:10 ops:12; do
  name="${pair%%:*}"
  [ -s "$dir/lo/$name.html" ] || fail "LibreOffice wrote no $name.html: $(cat "$dir/lo.log")"
  cells=$(grep -o '<td' "$dir/lo/$name.html" | wc -l)
  [ "$cells" -eq "${pair##*:}" ] || fail "LibreOffice read $cells cells from $name.rtf, not ${pair##*:}"
done
echo ok
